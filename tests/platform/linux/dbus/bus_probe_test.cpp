// The probe that keeps a bus which never answers from holding the program:
// a bus that authenticates answers, one that accepts and says nothing is
// silent within the limit, and one that is not there is unreachable.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/linux/dbus/bus_probe.h"

namespace kalvero {
namespace {

using namespace std::chrono_literals;

// A listening socket in a folder of its own; it accepts, as the kernel
// does for a stopped daemon, and answers only when told to.
class FakeBus {
public:
    explicit FakeBus(bool answers) {
        char folder[] = "/tmp/kalvero-bus-XXXXXX";
        path_ = std::string(mkdtemp(folder)) + "/bus";
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::strncpy(where.sun_path, path_.c_str(), sizeof where.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(fd_, 4) != 0)
            ADD_FAILURE() << "no socket";
        if (answers) {
            server_ = std::thread([this] {
                const int client = accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                char buffer[256];
                while (recv(client, buffer, sizeof buffer, 0) > 0) {
                    if (std::memchr(buffer, '\n', sizeof buffer)) break;
                }
                const char ok[] = "OK 1234deadbeef\r\n";
                send(client, ok, sizeof ok - 1, MSG_NOSIGNAL);
                close(client);
            });
        }
    }
    ~FakeBus() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (server_.joinable()) server_.join();
    }
    std::string Address() const { return "unix:path=" + path_ + ",guid=0123"; }

private:
    std::string path_;
    int fd_ = -1;
    std::thread server_;
};

TEST(BusProbe, ABusThatAuthenticatesAnswers) {
    const FakeBus bus(true);
    EXPECT_EQ(ProbeBus(bus.Address(), 5000ms), BusAnswer::Answers);
}

TEST(BusProbe, ABusThatAcceptsAndSaysNothingIsSilentWithinTheLimit) {
    const FakeBus bus(false);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(ProbeBus(bus.Address(), 300ms), BusAnswer::Silent);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}

TEST(BusProbe, AddressesItCannotOrNeedNotProbe) {
    EXPECT_EQ(ProbeBus("unix:path=/nonexistent/bus", 300ms), BusAnswer::Unreachable);
    EXPECT_EQ(ProbeBus("tcp:host=localhost,port=1", 300ms), BusAnswer::NotProbed);
    EXPECT_EQ(ProbeBus("unix:runtime=yes", 300ms), BusAnswer::NotProbed);
    EXPECT_EQ(ProbeBus("unix:abstract=/tmp/kalvero-no-such-bus-here", 300ms), BusAnswer::Unreachable);
}

// Only the first address of a list is probed, as the library tries it
// first.
TEST(BusProbe, TheFirstAddressOfAListIsProbed) {
    const FakeBus bus(true);
    EXPECT_EQ(ProbeBus(bus.Address() + ";unix:path=/nonexistent/bus", 5000ms), BusAnswer::Answers);
}

TEST(BusProbe, ASilentSessionBusIsReplacedByOneThatFailsAtOnce) {
    const FakeBus bus(false);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system", 1);
    const SilencedBuses silenced = SilenceHungBuses(300ms);
    EXPECT_TRUE(silenced.session);
    EXPECT_FALSE(silenced.system);
    EXPECT_EQ(ProbeBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), 300ms), BusAnswer::Unreachable);
}

}  // namespace
}  // namespace kalvero
