#pragma once
// The outcome of a host-side operation that can fail: empty message on success, otherwise one line
// for the person at the host that names the file or option and what is wrong.
#include <string>
#include <utility>

class [[nodiscard]] HostStatus {
 public:
  static HostStatus Ok() { return HostStatus(); }
  static HostStatus Fail(std::string message) { return HostStatus(std::move(message)); }

  bool ok() const { return m_message.empty(); }
  const std::string& message() const { return m_message; }

 private:
  HostStatus() = default;
  explicit HostStatus(std::string message) : m_message(std::move(message)) {
    if (m_message.empty()) m_message = "unknown error";
  }
  std::string m_message;
};
