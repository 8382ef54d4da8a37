/*
 * Carries bytes between two pseudo-terminal pairs with two threads, one for each direction, that
 * both run carry with a counter of their own. What is read from one side is counted and then
 * written to the other through a paced transport, which holds the speed down. Both loops end once
 * the destructor has set the shared stop flag.
 */
#include "paced_relay.h"

#include "paced_transport.h"
#include "serial_port.h"

PacedRelay::PacedRelay(int bitsPerSecond) : bitsPerSecond_(bitsPerSecond) {
    hostToHt_ = std::thread([this] { carry(host_.controller(), ht_.controller(), toHt_); });
    htToHost_ = std::thread([this] { carry(ht_.controller(), host_.controller(), toHost_); });
}

PacedRelay::~PacedRelay() {
    stop_ = true;
    hostToHt_.join();
    htToHost_.join();
}

void PacedRelay::carry(int from, int to, std::atomic<std::uint64_t>& count) {
    // Descriptors of their own: each SerialPort closes what it holds.
    tlkdrv::LineSettings settings;
    std::string error;
    auto in = tlkdrv::SerialPort::adopt(dup(from), settings, error);
    auto out = tlkdrv::SerialPort::adopt(dup(to), settings, error);
    // Ten bit times a byte make 1,920 bytes a second at 19,200 bit/s.
    tlkdrv::PacedTransport paced(*out, bitsPerSecond_, 10);
    std::uint8_t buffer[4096];
    while (!stop_) {
        long got = in->read(buffer, 50);
        if (got > 0) {
            count += static_cast<std::uint64_t>(got);
            paced.write(std::span(buffer, static_cast<std::size_t>(got)));
        }
    }
}
