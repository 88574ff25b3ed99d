// The socket against a local server that refuses, hangs on connect or never answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <stop_token>
#include <thread>

#include "LocalHttpServer.h"
#include "platform/PosixTcpSocket.h"

namespace {

using namespace std::chrono_literals;

const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

PosixTcpSocket::Options With(unsigned connectTimeoutMs, std::stop_token stop = {}) {
    PosixTcpSocket::Options options;
    options.connectTimeoutMs = connectTimeoutMs;
    options.stop = std::move(stop);
    return options;
}

TEST(PosixTcpSocketTest, AConnectToAFullQueueGivesUpAfterItsTimeOut) {
    LocalHttpServer server;
    server.HangOnConnect();
    PosixTcpSocket socket(With(300));
    ASSERT_EQ(socket.Create(), 0);
    EXPECT_EQ(socket.Connect(kLoopback, server.Port()), ETIMEDOUT);
}

TEST(PosixTcpSocketTest, ARefusedConnectIsReportedAndAnAcceptedOneCarriesTheExchange) {
    PosixTcpSocket refused;
    ASSERT_EQ(refused.Create(), 0);
    EXPECT_EQ(refused.Connect(kLoopback, LocalHttpServer::ClosedPort()), ECONNREFUSED);

    LocalHttpServer server;
    server.AnswerWith(200, "ok");
    PosixTcpSocket socket;
    ASSERT_EQ(socket.Create(), 0);
    ASSERT_EQ(socket.Connect(kLoopback, server.Port()), 0);
    ASSERT_GT(socket.Send("GET / HTTP/1.0\r\n\r\n"), 0);
    ASSERT_EQ(socket.WaitReadable(3000), TcpSocket::Wait::Readable);
    char buffer[64];
    EXPECT_GT(socket.Receive(buffer, sizeof buffer), 0);
}

// A hanging server must not hold the program's end: the stop ends the call at once.
TEST(PosixTcpSocketTest, AStopEndsAHangingConnectOrWait) {
    const struct {
        const char* name;
        void (LocalHttpServer::*mode)();
        bool connected;  // the wait, not the connect, hangs
    } rows[] = {
        {"connect hangs", &LocalHttpServer::HangOnConnect, false},
        {"never answers", &LocalHttpServer::NeverAnswer, true},
    };
    for (const auto& row : rows) {
        LocalHttpServer server;
        (server.*row.mode)();
        std::stop_source stop;
        PosixTcpSocket socket(With(PosixTcpSocket::kConnectTimeoutMs, stop.get_token()));
        ASSERT_EQ(socket.Create(), 0);
        std::jthread stopper([&] {
            std::this_thread::sleep_for(200ms);
            stop.request_stop();
        });
        const auto start = std::chrono::steady_clock::now();
        if (row.connected) {
            ASSERT_EQ(socket.Connect(kLoopback, server.Port()), 0) << row.name;
            ASSERT_GT(socket.Send("GET / HTTP/1.0\r\n\r\n"), 0) << row.name;
            EXPECT_EQ(socket.WaitReadable(60000), TcpSocket::Wait::Failed) << row.name;
        } else {
            EXPECT_EQ(socket.Connect(kLoopback, server.Port()), ECANCELED) << row.name;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << row.name;
        // Once stopped, nothing more goes out.
        EXPECT_EQ(socket.Send("x"), -1) << row.name;
    }
}

TEST(PosixTcpSocketTest, AStoppedSocketDoesNotConnect) {
    LocalHttpServer server;
    std::stop_source stop;
    stop.request_stop();
    PosixTcpSocket socket(With(PosixTcpSocket::kConnectTimeoutMs, stop.get_token()));
    ASSERT_EQ(socket.Create(), 0);
    EXPECT_EQ(socket.Connect(kLoopback, server.Port()), ECANCELED);
    EXPECT_FALSE(server.WaitForRequests(1, 200));
}

// The lookup runs aside so that a silent name server cannot hold a stop.
TEST(PosixTcpSocketTest, ANameIsLookedUpUntilTheSocketIsStopped) {
    std::stop_source stop;
    PosixTcpSocket socket(With(PosixTcpSocket::kConnectTimeoutMs, stop.get_token()));
    EXPECT_EQ(socket.Resolve("localhost"), kLoopback);
    stop.request_stop();
    EXPECT_EQ(socket.Resolve("localhost"), std::nullopt);
    EXPECT_EQ(socket.Resolve("127.0.0.1"), kLoopback) << "a dotted address needs no lookup";
}

}  // namespace
