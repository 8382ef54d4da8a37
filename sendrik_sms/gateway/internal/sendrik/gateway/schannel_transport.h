#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sendrik/gateway/tls_settings.h"
#include "sendrik/gateway/transport.h"

struct _SecBuffer;

namespace sendrik::gateway {
namespace schannel {
class PeerCheck;
}

// TLS (1.2 or later) over another transport through Windows' own Schannel, as TlsTransport does
// through OpenSSL elsewhere: the same settings, the same checks of the server and the same
// texts when they fail. Schannel only turns buffers into records and back; the octets cross the
// inner transport, so its waiting, its deadlines and its stop checks hold for TLS too.
class SchannelTransport : public ITransport {
  public:
    // Runs the handshake over `inner` until the deadline and checks the server's certificate
    // against the settings (tls_ca_file alone when named), with `host` as the name when
    // tls_server_name is empty. Nothing else is sent before that. Throws GatewayError saying
    // what failed, in the words TlsTransport uses.
    static std::unique_ptr<SchannelTransport> handshake(std::unique_ptr<ITransport> inner,
                                                        const TlsSettings& tls,
                                                        const std::string& host, Deadline deadline);
    ~SchannelTransport() override;
    SchannelTransport(const SchannelTransport&) = delete;
    SchannelTransport& operator=(const SchannelTransport&) = delete;

    void send(std::span<const std::uint8_t> octets, Deadline deadline) override;
    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) override;
    int descriptor() const override { return inner_->descriptor(); }
    // Records read and not yet decrypted, or decrypted and not yet taken.
    bool holdsReceived() const override { return !sealed_.empty() || !plain_.empty(); }

  private:
    struct Session;

    SchannelTransport(std::unique_ptr<ITransport> inner, std::unique_ptr<Session> session);
    // Handshake messages until Schannel has its keys: the first ones, or those a server sends
    // later in the session.
    void negotiate(Deadline deadline);
    void checkServer(const schannel::PeerCheck& check, const std::string& name);
    // Sends the alert Schannel made, if it can, and throws the reason.
    [[noreturn]] void refuseHandshake(long status, const _SecBuffer& alert, Deadline deadline);
    // Sends a token Schannel made, then frees it.
    void sendToken(void* token, unsigned long size, Deadline deadline);
    // Adds what the server sent to the sealed records: the count, 0 when it closed the
    // connection, nothing when the deadline passed first.
    std::optional<std::size_t> pullIn(Deadline deadline);
    std::optional<std::size_t> pullInDuringHandshake(Deadline deadline);
    // Decrypts the first whole record held; false when none is whole yet.
    bool openRecord(Deadline deadline);
    void sendCloseNotify();

    std::unique_ptr<ITransport> inner_;
    std::unique_ptr<Session> session_;
    // Received from the server, not yet decrypted; decrypted, not yet taken.
    std::vector<std::uint8_t> sealed_;
    std::vector<std::uint8_t> plain_;
    std::size_t receivedInHandshake_ = 0;
    bool established_ = false;
    bool closedByServer_ = false;
    std::array<std::uint8_t, 16 * 1024 + 512> buffer_{};
};

}  // namespace sendrik::gateway
