#pragma once

#include "kernel/process/ProcessChannel.h"
#include "kernel/process/ProcessLink.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// One connection of the process channel over a Unix socket: sent bytes wait for a flush or the next
// receive, as on the group's TCP connections.
class SocketPairLink : public ProcessLink {
public:
    explicit SocketPairLink(int handle) : handle_(handle) {}
    ~SocketPairLink() override { Close(); }

    void Send(const void *bytes, std::uint32_t count) override {
        const auto *p = static_cast<const std::uint8_t *>(bytes);
        queued_.insert(queued_.end(), p, p + count);
    }
    void Flush() override {
        std::size_t at = 0;
        while (handle_ >= 0 && at < queued_.size()) {
            const ssize_t n = send(handle_, queued_.data() + at, queued_.size() - at, MSG_NOSIGNAL);
            if (n <= 0 && errno != EINTR)
                break;
            at += n > 0 ? std::size_t(n) : 0;
        }
        queued_.clear();
    }
    std::uint32_t Receive(void *bytes, std::uint32_t count, std::uint32_t) override {
        Flush();
        auto *p = static_cast<std::uint8_t *>(bytes);
        std::uint32_t got = 0;
        while (handle_ >= 0 && got < count) {
            const ssize_t n = recv(handle_, p + got, count - got, 0);
            if (n == 0 || (n < 0 && errno != EINTR))
                return 0;
            got += n > 0 ? std::uint32_t(n) : 0;
        }
        return got == count ? count : 0;
    }
    bool Active() const override { return handle_ >= 0; }
    void Close() override {
        if (handle_ >= 0)
            close(handle_);
        handle_ = -1;
    }

private:
    int handle_;
    std::vector<std::uint8_t> queued_;
};

// A group of `count` processes on this machine: this one is the active master, and each client
// 1 .. count-1 is a child forked by the constructor with its own copy of the model so far, linked to
// the master alone. A child runs `client` with its number (its model's set-up, then typically the
// serve loop of remote calls) and ends with 0, or 1 when something was raised. Fork before the
// test makes any thread.
class ForkedGroup {
public:
    ForkedGroup(std::int32_t count, const std::function<void(std::int32_t)> &client) {
        ProcessChannel &channel = ProcessChannel::Instance();
        std::vector<std::unique_ptr<SocketPairLink>> links;
        for (std::int32_t number = 1; number < count; ++number) {
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
                return;
            const pid_t child = fork();
            if (child == 0) {
                close(ends[0]);
                links.clear();
                Join(number, count, 0, std::make_unique<SocketPairLink>(ends[1]));
                int code = 0;
                try {
                    client(number);
                } catch (...) {
                    code = 1;
                }
                channel.Link(0)->Flush();
                _exit(code);
            }
            close(ends[1]);
            children_.push_back(child);
            links.push_back(std::make_unique<SocketPairLink>(ends[0]));
        }
        channel.SetNumber(0);
        channel.SetCount(count);
        channel.OpenEntries(count);
        for (std::int32_t number = 1; number < count; ++number)
            channel.SetLink(number, std::move(links[std::size_t(number - 1)]));
        channel.SetActive(true);
    }
    // Closes the connections, so that a child still waiting ends.
    ~ForkedGroup() {
        Leave();
        Wait();
    }
    ForkedGroup(const ForkedGroup &) = delete;
    ForkedGroup &operator=(const ForkedGroup &) = delete;

    // The children's exit codes, each child waited for once (-1 when it did not end normally).
    std::vector<int> Wait() {
        for (pid_t child : children_) {
            int status = 0;
            waitpid(child, &status, 0);
            codes_.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        children_.clear();
        return codes_;
    }

private:
    static void Join(std::int32_t number, std::int32_t count, std::int32_t peer,
                     std::unique_ptr<ProcessLink> link) {
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.SetNumber(number);
        channel.SetCount(count);
        channel.OpenEntries(count);
        channel.SetLink(peer, std::move(link));
        channel.SetActive(true);
    }
    static void Leave() {
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.CloseEntries();
        channel.SetActive(false);
        channel.SetNumber(-1);
        channel.SetCount(0);
    }

    std::vector<pid_t> children_;
    std::vector<int> codes_;
};
