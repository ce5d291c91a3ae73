#pragma once
// Where the host's writers put their bytes: a buffer in front of a destination (a file being
// replaced, or a string), so that a writer streams a file of any size through a fixed amount of
// memory. The first failure of the destination sticks; later writes are dropped.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "Host/tavix-host/system/HostStatus.h"

class ByteSink {
 public:
  ByteSink() = default;
  virtual ~ByteSink() = default;
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  void Append(const void* data, size_t size);
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void Byte(char c) {
    if (m_used == kBufferSize) Drain();
    m_buffer[m_used++] = c;
  }
  // A double as the shortest decimal text that reads back to the same bits ("0.1", "1e+300",
  // "-0"); only for finite values.
  void Double(double value);
  void Integer(long long value);
  // Little-endian raw bytes of an integer, a double, a float.
  void LittleEndian(uint64_t value, int bytes);
  void RawDouble(double value);
  void RawFloat(float value);

  // Hands every buffered byte to the destination; the first failure seen so far, or Ok.
  HostStatus Flush();
  bool failed() const { return !m_status.ok(); }
  const HostStatus& status() const { return m_status; }

 protected:
  // Writes all of the bytes or fails.
  virtual HostStatus Deliver(const char* data, size_t size) = 0;

 private:
  static constexpr size_t kBufferSize = 1 << 16;
  void Drain();
  char m_buffer[kBufferSize];
  size_t m_used = 0;
  HostStatus m_status = HostStatus::Ok();
};

// Collects the bytes in memory (for small texts and the tests).
class StringSink : public ByteSink {
 public:
  // The bytes so far, flushed.
  std::string& Text() {
    (void)Flush();
    return m_text;
  }

 protected:
  HostStatus Deliver(const char* data, size_t size) override {
    m_text.append(data, size);
    return HostStatus::Ok();
  }

 private:
  std::string m_text;
};

// A std::ostream whose bytes go into a ByteSink, for writers that speak streams. A failure of the
// sink sticks in the sink; the stream itself never fails.
class SinkStream : public std::ostream {
 public:
  explicit SinkStream(ByteSink& sink) : std::ostream(&m_buffer), m_buffer(sink) {}

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(ByteSink& sink) : m_sink(sink) {}

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof())) m_sink.Byte(traits_type::to_char_type(c));
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
      m_sink.Append(data, static_cast<size_t>(size));
      return size;
    }

   private:
    ByteSink& m_sink;
  };
  Buffer m_buffer;
};

// The shortest round-trip text of a finite double, as ByteSink::Double writes it.
std::string ShortestDouble(double value);
