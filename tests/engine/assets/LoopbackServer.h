/*
 * Serves files from memory over plain HTTP so that download tests need no network, and misbehaves
 * for a file when told to. The constructor opens the socket and starts one thread, which accepts a
 * client, answers one request and closes the connection before taking the next. Test code changes
 * files and reads the request list from its own thread, so both are guarded by one mutex. Stop,
 * also called by the destructor, ends the thread.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A one-thread HTTP/1.1 server on 127.0.0.1 (a random port) for download tests: serves the
// files put into it under /pack/, and can answer a file badly on purpose.
class LoopbackServer {
 public:
  // Trickle: one byte of the body every 100 ms. HugeHeader: a 200 KB header line first;
  // ManyHeaders: a hundred 1 KB header lines.
  enum class Mode {
    Serve,
    NotFound,
    // Sends the header and then no body, until the client leaves.
    Stall,
    // Announces the full length but sends half of the body.
    Truncate,
    // Sends a body of the right length with each byte changed.
    WrongBytes,
    Trickle,
    HugeHeader,
    ManyHeaders
  };

  LoopbackServer() {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0) throw std::runtime_error("loopback server: no socket");
    const int yes = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname below reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listener, 16) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(_listener);
      throw std::runtime_error("loopback server: cannot listen");
    }
    _port = ntohs(addr.sin_port);
    // Started last, in the body, when the port is known and the mutex, files and request list,
    // which are declared after the thread, have been constructed.
    _thread = std::thread([this] { Loop(); });
  }
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/pack"; }

  // `target` as it appears in the request line after /pack/, i.e. percent-encoded.
  void Put(const std::string& target, std::string body, Mode mode = Mode::Serve) {
    std::lock_guard lock(_mutex);
    _files["/pack/" + target] = {std::move(body), mode};
  }
  void SetMode(const std::string& target, Mode mode) {
    std::lock_guard lock(_mutex);
    // Creates an entry with an empty body if the target was never put. An answer already under way
    // keeps the mode it copied.
    _files["/pack/" + target].mode = mode;
  }
  std::vector<std::string> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  int RequestCount(const std::string& target) const {
    int n = 0;
    for (const auto& r : Requests()) n += r == "/pack/" + target;
    return n;
  }

  void Stop() {
    // The exchange lets only the first call through, so the destructor may follow an explicit Stop
    // without closing the descriptor twice.
    if (_stop.exchange(true)) return;
    // The thread is joined before the listener is closed, so Loop does not poll a closed
    // descriptor.
    if (_thread.joinable()) _thread.join();
    ::close(_listener);
  }

 private:
  struct File {
    std::string body;
    Mode mode = Mode::Serve;
  };

  void Loop() {
    while (!_stop) {
      pollfd p{_listener, POLLIN, 0};
      // The 20 ms limit is how soon the loop notices _stop when nobody connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept(_listener, nullptr, nullptr);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }

  void Answer(int client) {
    std::string request;
    char buffer[4096];
    // The header may arrive in several pieces, so it is collected until the blank line that ends
    // it.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // The target lies between the first two spaces. In "GET /pack/texts/tale.txt HTTP/1.1" they
    // are at 3 and 24, so start is 4 and the length is 20.
    const auto start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    File file;
    bool found;
    {
      std::lock_guard lock(_mutex);
      // Recorded before the lookup, so requests answered with 404 are counted too.
      _requests.push_back(target);
      auto it = _files.find(target);
      found = it != _files.end();
      // The file is copied so that the lock is not held while sending; a stalled answer would
      // otherwise block SetMode and Requests in the test.
      if (found) file = it->second;
    }
    if (!found || file.mode == Mode::NotFound) {
      Send(client,
           "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
      return;
    }
    std::string filler;
    if (file.mode == Mode::HugeHeader)
      filler = "X-Filler: " + std::string(200 * 1024, 'x') + "\r\n";
    for (int i = 0; file.mode == Mode::ManyHeaders && i < 100; ++i)
      filler += "X-Filler-" + std::to_string(i) + ": " + std::string(1024, 'x') + "\r\n";
    // The length is that of the whole body in each mode, which is what makes a truncated or
    // stalled answer incomplete.
    Send(client, "HTTP/1.1 200 OK\r\n" + filler + "Content-Length: " +
                     std::to_string(file.body.size()) + "\r\nConnection: close\r\n\r\n");
    switch (file.mode) {
      case Mode::Serve:
      case Mode::HugeHeader:
      case Mode::ManyHeaders:
        Send(client, file.body);
        break;
      case Mode::Trickle:
        for (std::size_t i = 0; i < file.body.size() && !_stop; ++i) {
          if (!Send(client, file.body.substr(i, 1))) break;  // the client gave up
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        break;
      case Mode::Truncate:
        Send(client, file.body.substr(0, file.body.size() / 2));
        break;
      case Mode::WrongBytes:
        // Flipping one bit changes each byte but not the length: 'O' becomes 'o', and a space
        // becomes a zero byte.
        for (char& c : file.body) c = static_cast<char>(c ^ 0x20);
        Send(client, file.body);
        break;
      case Mode::Stall: {
        // Until the client gives up (or the server stops).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!_stop && std::chrono::steady_clock::now() < until) {
          pollfd p{client, POLLIN, 0};
          // A readable socket with recv returning 0 means that the client has closed the
          // connection.
          if (::poll(&p, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) break;
        }
        break;
      }
      case Mode::NotFound:
        break;
    }
  }

  static bool Send(int client, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
      // closed connection into an error instead of a signal that would end the test program.
      const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  int _listener = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::thread _thread;
  mutable std::mutex _mutex;
  std::map<std::string, File> _files;
  std::vector<std::string> _requests;
};
