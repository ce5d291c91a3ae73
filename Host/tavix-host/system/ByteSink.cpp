#include "Host/tavix-host/system/ByteSink.h"

#include <charconv>
#include <cstring>

void ByteSink::Drain() {
  if (m_used > 0 && m_status.ok()) m_status = Deliver(m_buffer, m_used);
  m_used = 0;
}

void ByteSink::Append(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  if (size <= kBufferSize - m_used) {
    std::memcpy(m_buffer + m_used, p, size);
    m_used += size;
    return;
  }
  Drain();
  if (size < kBufferSize) {
    std::memcpy(m_buffer, p, size);
    m_used = size;
  } else if (m_status.ok()) {
    m_status = Deliver(p, size);
  }
}

void ByteSink::Double(double value) {
  if (kBufferSize - m_used < 32) Drain();
  // std::to_chars without a precision gives the shortest form that reads back to the same value.
  const std::to_chars_result r = std::to_chars(m_buffer + m_used, m_buffer + kBufferSize, value);
  m_used = static_cast<size_t>(r.ptr - m_buffer);
}

void ByteSink::Integer(long long value) {
  if (kBufferSize - m_used < 24) Drain();
  const std::to_chars_result r = std::to_chars(m_buffer + m_used, m_buffer + kBufferSize, value);
  m_used = static_cast<size_t>(r.ptr - m_buffer);
}

void ByteSink::LittleEndian(uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) Byte(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void ByteSink::RawDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  LittleEndian(bits, 8);
}

void ByteSink::RawFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  LittleEndian(bits, 4);
}

HostStatus ByteSink::Flush() {
  Drain();
  return m_status;
}

std::string ShortestDouble(double value) {
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}
