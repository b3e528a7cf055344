/*
 * Implements the collector as a loop on one thread: serve accepts a connection, handle reads the
 * head and then the body, answer_request picks the status and records the request, and the reply
 * or the lack of one follows. Tests call the setters and getters from their own thread, so the
 * answer mode and the records are guarded by mutex_. The list of stalled connections has no lock,
 * because the destructor touches it only after joining the thread.
 */
#include "tests/support/http_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include <nlohmann/json.hpp>

namespace hp::test {
namespace {

// Tested before a further read, so a head may pass the limit by up to one 4096-byte buffer before
// it is given up.
constexpr size_t kMaxHeader = 64 * 1024;

std::string lower(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The value of a header in the request's head, or empty.
std::string header_value(const std::string& head, const std::string& name) {
  // The leading line break ties the name to the start of a line, so "Content-Length" does not
  // match inside "X-Content-Length".
  const std::string wanted = "\r\n" + lower(name) + ":";
  const std::string low = lower(head);
  const size_t at = low.find(wanted);
  if (at == std::string::npos) return {};
  size_t start = at + wanted.size();
  // The head is passed without its closing blank line, so the last header has no line break after
  // it; end is then npos and substr runs to the end of the text.
  const size_t end = head.find("\r\n", start);
  while (start < end && head[start] == ' ') ++start;
  return head.substr(start, end - start);
}

// Reads until `data` holds `size` bytes; false when the client stops sending.
bool read_until(int fd, std::string& data, size_t size) {
  char buf[4096];
  // data may already hold part or all of the body from the head's reads, and may end up longer
  // than size; the caller cuts it.
  while (data.size() < size) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Covers a closed connection, an error and the receive timeout set in handle.
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool read_head(int fd, std::string& data, size_t& head_end) {
  char buf[4096];
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeader) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void send_status(int fd, int status) {
  const std::string reason = status == 200 ? "OK" : status == 400 ? "Bad Request" : "Error";
  const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

int listen_on(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Lets a fixed port be bound again soon after an earlier receiver on it has closed.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

uint16_t bound_port(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

}  // namespace

HttpReceiver::HttpReceiver(uint16_t port) {
  listen_fd_ = listen_on(port);
  // No thread is started without a socket; listening() then returns false.
  if (listen_fd_ < 0) return;
  port_ = bound_port(listen_fd_);
  thread_ = std::thread(&HttpReceiver::serve, this);
}

HttpReceiver::~HttpReceiver() {
  // The order matters: the flag ends the loop, the join waits for a request in progress, and only
  // then are the descriptors closed that the thread was using.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  for (int fd : stalled_) ::close(fd);
}

std::string HttpReceiver::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/events";
}

void HttpReceiver::set_answer(Answer answer) {
  std::lock_guard lock(mutex_);
  answer_ = answer;
}

void HttpReceiver::set_drop_repeated_ids(bool drop) {
  std::lock_guard lock(mutex_);
  drop_repeats_ = drop;
}

std::vector<HttpReceiver::Request> HttpReceiver::requests() const {
  // The caller gets a copy, since the thread may append while the caller is still reading.
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> HttpReceiver::kept_ids() const {
  std::lock_guard lock(mutex_);
  return kept_;
}

size_t HttpReceiver::repeats_dropped() const {
  std::lock_guard lock(mutex_);
  return repeats_;
}

void HttpReceiver::serve() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // Waking every 20 ms is what lets the loop notice stopping_ when no client connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) handle(client);
  }
}

void HttpReceiver::handle(int client) {
  // A client that stops sending must not hold up the next one for long.
  timeval timeout{2, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string data;
  size_t head_end = 0;
  if (!read_head(client, data, head_end)) {
    ::close(client);
    return;
  }
  const std::string head = data.substr(0, head_end);
  // A missing header gives empty text, which strtoul turns into 0, so the body is taken as empty.
  const size_t length = std::strtoul(header_value(head, "Content-Length").c_str(), nullptr, 10);
  // The 4 is the blank line's "\r\n\r\n": with head_end 100 and length 20, 124 bytes are needed.
  if (!read_until(client, data, head_end + 4 + length)) {
    ::close(client);
    return;
  }
  Request request;
  const size_t space = head.find(' ');
  request.method = head.substr(0, space);
  // For "POST /events HTTP/1.1" the spaces are at 4 and 12, so this takes 7 characters from 5,
  // "/events".
  request.target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
  request.content_type = header_value(head, "Content-Type");
  request.body = data.substr(head_end + 4, length);
  // The request is recorded before the reply goes out, so a client that has its answer can count
  // on requests() showing it.
  const int status = answer_request(request);
  if (status < 0) {
    stalled_.push_back(client);  // only this thread and the destructor, after the join
    return;
  }
  if (status > 0) send_status(client, status);
  ::close(client);
}

// The status to answer; 0 to close unanswered, -1 to hold the connection open unanswered.
int HttpReceiver::answer_request(Request& request) {
  std::lock_guard lock(mutex_);
  // accept comes first because parse throws on malformed text, and an exception leaving this
  // thread would end the process.
  const bool array =
      nlohmann::json::accept(request.body) && nlohmann::json::parse(request.body).is_array();
  switch (answer_) {
    case Answer::ok:
      request.status = array ? 200 : 400;
      break;
    case Answer::server_error:
      request.status = 500;
      break;
    case Answer::drop:
    case Answer::stall:
      // Both modes record 0; the return value below separates closing at once from holding the
      // connection open.
      request.status = 0;
      break;
  }
  if (array && (answer_ == Answer::ok || answer_ == Answer::drop)) keep_events(request.body);
  requests_.push_back(request);
  return answer_ == Answer::stall ? -1 : request.status;
}

// Needs mutex_ held and a body already known to be a JSON array. Entries without a text id are
// skipped and do not change the status.
void HttpReceiver::keep_events(const std::string& body) {
  for (const auto& event : nlohmann::json::parse(body)) {
    if (!event.is_object() || !event.contains("id") || !event.at("id").is_string()) continue;
    const std::string id = event.at("id").get<std::string>();
    if (drop_repeats_ && seen_.count(id)) {
      ++repeats_;
      continue;
    }
    // Ids are remembered even while repeats are allowed, so switching dropping on later also
    // catches those. For a, b, a the kept list is a, b, a without dropping, and a, b with one
    // repeat counted when dropping.
    seen_.insert(id);
    kept_.push_back(id);
  }
}

}  // namespace hp::test
