/*
 * Runs a TLS client session with Schannel over another transport. handshake() prepares the
 * credentials, exchanges tokens in negotiate and has the server's certificate checked before it
 * hands the transport out. From then on send seals octets into records for inner_, and receive
 * opens the records that arrive. Received octets wait in sealed_ until Schannel has taken them,
 * during the handshake and after it alike, and decrypted ones wait in plain_ until the caller has
 * room. Schannel may answer a record with more handshake work, so receiving can lead back into
 * negotiate.
 */
#include "sendrik/gateway/schannel_transport.h"

#include <algorithm>

#include "schannel_client_certificate.h"
#include "schannel_credentials.h"
#include "schannel_peer_check.h"
#include "sendrik/gateway/socket_calls.h"
#include "sendrik/gateway/tls_failures.h"
#include "sendrik/gateway/tls_record.h"
#include "sendrik/gateway/utf16_text.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// ISC_REQ_ALLOCATE_MEMORY makes Schannel allocate the output tokens, so each must be released with
// FreeContextBuffer. ISC_REQ_EXTENDED_ERROR lets a failed call still yield a token that tells the
// server why.
constexpr ULONG kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                  ISC_REQ_CONFIDENTIALITY | ISC_REQ_EXTENDED_ERROR |
                                  ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

bool isIpAddress(const std::string& text) {
    // Sized for IPv6, the larger of the two forms, so either call can write into it.
    std::array<unsigned char, sizeof(in6_addr)> address{};
    return inet_pton(AF_INET, text.c_str(), address.data()) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address.data()) == 1;
}

std::string statusText(SECURITY_STATUS status) {
    return sockets::errorText(static_cast<int>(status));
}

GatewayError sessionLost(const std::string& reason) {
    return GatewayError("connection to the SMS server lost: TLS: " + reason);
}

// What stays of the received octets after Schannel took what it could: the extra buffer it
// names, or nothing.
void keepExtra(std::vector<std::uint8_t>& held, const SecBuffer& extra) {
    if (extra.BufferType != SECBUFFER_EXTRA || extra.cbBuffer == 0) {
        held.clear();
        return;
    }
    // The unused octets are the last ones: with 500 held and an extra buffer of 120, the first 380
    // go and 120 stay.
    held.erase(held.begin(), held.end() - static_cast<std::ptrdiff_t>(extra.cbBuffer));
}

}  // namespace

struct SchannelTransport::Session {
    // Outlives the credentials, which sign with its key.
    std::unique_ptr<schannel::ClientCertificate> client;
    CredHandle credentials{};
    CtxtHandle context{};
    bool contextMade = false;
    SecPkgContext_StreamSizes sizes{};
    // The name sent as SNI; none for an address, as OpenSSL sends none then.
    std::u16string target;

    // Members are initialised in the order they are declared, so the client certificate exists
    // before the credentials ask for its context. If acquiring them throws, the certificate is
    // destroyed again and its key container with it.
    explicit Session(const TlsSettings& tls)
        : client(tls.certFile.empty() ? nullptr
                                      : std::make_unique<schannel::ClientCertificate>(tls)),
          credentials(schannel::acquireClientCredentials(client ? client->context() : nullptr)) {}
    // The context goes before the credentials it was made from, and client is destroyed only after
    // this body. Without a successful first call there is no context to delete.
    ~Session() {
        if (contextMade) DeleteSecurityContext(&context);
        FreeCredentialsHandle(&credentials);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Points into target, so target must not change while Schannel uses the result.
    wchar_t* targetName() {
        return target.empty() ? nullptr : reinterpret_cast<wchar_t*>(target.data());
    }
};

SchannelTransport::SchannelTransport(std::unique_ptr<ITransport> inner,
                                     std::unique_ptr<Session> session)
    : inner_(std::move(inner)), session_(std::move(session)) {}

SchannelTransport::~SchannelTransport() {
    // A handshake that failed leaves no session to end. For one that succeeded, a send error is
    // swallowed because an exception must not leave a destructor.
    if (!established_) return;
    try {
        sendCloseNotify();
    } catch (const GatewayError&) {
    }
}

std::unique_ptr<SchannelTransport> SchannelTransport::handshake(std::unique_ptr<ITransport> inner,
                                                                const TlsSettings& tls,
                                                                const std::string& host,
                                                                Deadline deadline) {
    // A tls_ca_file that cannot be used fails before a single octet of TLS.
    const auto check = tls.verifyPeer ? std::make_unique<schannel::PeerCheck>(tls) : nullptr;
    auto session = std::make_unique<Session>(tls);
    // The configured name takes the place of the host both for SNI and for the certificate check.
    const std::string name = tls.serverName.empty() ? host : tls.serverName;
    if (!isIpAddress(name)) session->target = systemToUtf16(name);
    std::unique_ptr<SchannelTransport> transport(
        new SchannelTransport(std::move(inner), std::move(session)));
    transport->negotiate(deadline);
    if (check) transport->checkServer(*check, name);
    // Set last, so that a failure in negotiate or checkServer destroys the transport without
    // sending close_notify.
    transport->established_ = true;
    return transport;
}

void SchannelTransport::checkServer(const schannel::PeerCheck& check, const std::string& name) {
    PCCERT_CONTEXT certificate = nullptr;
    if (QueryContextAttributesW(&session_->context, SECPKG_ATTR_REMOTE_CERT_CONTEXT,
                                &certificate) != SEC_E_OK ||
        certificate == nullptr) {
        throw GatewayError("TLS: the server sent no certificate");
    }
    std::string refusal;
    // The certificate context from the query is ours to free, also when the check throws.
    try {
        refusal = check.refusalOf(certificate, name);
    } catch (...) {
        CertFreeCertificateContext(certificate);
        throw;
    }
    CertFreeCertificateContext(certificate);
    if (!refusal.empty()) throw GatewayError(refusal);
}

void SchannelTransport::negotiate(Deadline deadline) {
    for (;;) {
        SecBuffer input[2] = {
            {static_cast<unsigned long>(sealed_.size()), SECBUFFER_TOKEN, sealed_.data()},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inputs{SECBUFFER_VERSION, 2, input};
        SecBuffer output[2] = {{0, SECBUFFER_TOKEN, nullptr}, {0, SECBUFFER_ALERT, nullptr}};
        SecBufferDesc outputs{SECBUFFER_VERSION, 2, output};
        ULONG granted = 0;
        // The first call passes neither a context nor input and produces the ClientHello. When
        // openRecord calls negotiate later, the context exists and sealed_ is given as input at
        // once.
        const bool first = !session_->contextMade;
        const SECURITY_STATUS status = InitializeSecurityContextW(
            &session_->credentials, first ? nullptr : &session_->context, session_->targetName(),
            kContextRequest, 0, 0, first ? nullptr : &inputs, 0, &session_->context, &outputs,
            &granted, nullptr);
        // Once made, the context stays marked even if a later call fails, so that the destructor
        // still deletes it.
        session_->contextMade = session_->contextMade || !FAILED(status);
        if (output[1].pvBuffer != nullptr) FreeContextBuffer(output[1].pvBuffer);
        // SEC_E_INCOMPLETE_MESSAGE counts as a failure code but only means that a record is not
        // all here yet. sealed_ is left as it is, and more octets are appended to it below.
        if (FAILED(status) && status != SEC_E_INCOMPLETE_MESSAGE) {
            refuseHandshake(status, output[0], deadline);
        }
        sendToken(output[0].pvBuffer, output[0].cbBuffer, deadline);
        if (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED) {
            if (!first) keepExtra(sealed_, input[1]);
            // Octets left over at this point may already be application data, so they stay in
            // sealed_ for receive to open.
            if (status == SEC_E_OK) break;
            // One read can bring several handshake messages. What is left is offered first,
            // because waiting for more could mean waiting for a server that has already said
            // everything.
            if (!sealed_.empty()) continue;
        } else if (status == SEC_I_INCOMPLETE_CREDENTIALS) {
            // The server asks for a client certificate and none is set: Schannel goes on
            // without one when asked again, and the server decides.
            continue;
        }
        pullInDuringHandshake(deadline);
    }
    if (QueryContextAttributesW(&session_->context, SECPKG_ATTR_STREAM_SIZES, &session_->sizes) !=
        SEC_E_OK) {
        throw GatewayError("TLS: cannot set up: the session has no record sizes");
    }
}

void SchannelTransport::refuseHandshake(long status, const SecBuffer& alert, Deadline deadline) {
    // Sending the alert is a courtesy to the server: if it fails, the handshake's own error is
    // still the one reported. This method does not return normally.
    try {
        sendToken(alert.pvBuffer, alert.cbBuffer, deadline);
    } catch (const GatewayError&) {
    }
    throw GatewayError(tls_failures::refusedHandshake(statusText(status)));
}

void SchannelTransport::sendToken(void* token, unsigned long size, Deadline deadline) {
    if (token == nullptr) return;
    // Copied so that Schannel's buffer can be released before the send, which may throw.
    const std::vector<std::uint8_t> octets(static_cast<std::uint8_t*>(token),
                                           static_cast<std::uint8_t*>(token) + size);
    FreeContextBuffer(token);
    inner_->send(octets, deadline);
}

// As with OpenSSL: a plain SMPP server may say nothing, close, reset at the ClientHello or
// answer in SMPP; the handshake failed then, and the reason is most likely the port.
std::optional<std::size_t> SchannelTransport::pullInDuringHandshake(Deadline deadline) {
    // Noted before reading, since it decides the wording: silence or a close before the first
    // octet points to a server without TLS, and after it to a handshake broken off.
    const bool nothingYet = receivedInHandshake_ == 0;
    std::optional<std::size_t> got;
    try {
        got = pullIn(deadline);
    } catch (const GatewayError& error) {
        if (!nothingYet) throw;
        throw GatewayError(tls_failures::lostAtClientHello(error.what()));
    }
    if (!got) {
        throw GatewayError(nothingYet ? tls_failures::noHandshakeInTime()
                                      : tls_failures::handshakeNotFinishedInTime());
    }
    if (*got == 0) {
        throw GatewayError(nothingYet ? tls_failures::closedWithoutHandshake()
                                      : tls_failures::closedDuringHandshake());
    }
    // Looked at only on the first octets, while sealed_ still begins with the start of the
    // server's answer.
    if (nothingYet && !startsLikeTls(sealed_)) throw GatewayError(tls_failures::notTls());
    receivedInHandshake_ += *got;
    return got;
}

// No value means that the deadline passed, and 0 that the other side closed; sealed_ is unchanged
// in both cases.
std::optional<std::size_t> SchannelTransport::pullIn(Deadline deadline) {
    const std::optional<std::size_t> got = inner_->receive(buffer_, deadline);
    if (got && *got > 0) sealed_.insert(sealed_.end(), buffer_.begin(), buffer_.begin() + *got);
    return got;
}

void SchannelTransport::send(std::span<const std::uint8_t> octets, Deadline deadline) {
    const SecPkgContext_StreamSizes& sizes = session_->sizes;
    std::vector<std::uint8_t> record;
    while (!octets.empty()) {
        // A record carries at most cbMaximumMessage octets. If that is 16384, then 40000 octets go
        // out as records of 16384, 16384 and 7232, all under the same deadline.
        const std::size_t part = std::min<std::size_t>(octets.size(), sizes.cbMaximumMessage);
        record.assign(sizes.cbHeader + part + sizes.cbTrailer, 0);
        std::copy_n(octets.begin(), part, record.begin() + sizes.cbHeader);
        // Header, data and trailer must lie next to each other in one block, because
        // EncryptMessage works in place and the result is sent as one piece.
        SecBuffer buffers[4] = {
            {sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
            {static_cast<unsigned long>(part), SECBUFFER_DATA, record.data() + sizes.cbHeader},
            {sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes.cbHeader + part},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
        if (const SECURITY_STATUS status = EncryptMessage(&session_->context, 0, &message, 0);
            status != SEC_E_OK) {
            throw sessionLost(statusText(status));
        }
        // The sizes are read back after encryption, since the trailer used can be shorter than the
        // maximum reserved for it.
        inner_->send(std::span(record).first(buffers[0].cbBuffer + buffers[1].cbBuffer +
                                             buffers[2].cbBuffer),
                     deadline);
        octets = octets.subspan(part);
    }
}

std::optional<std::size_t> SchannelTransport::receive(std::span<std::uint8_t> into,
                                                      Deadline deadline) {
    for (;;) {
        // Decrypted octets come first, even after the server has closed. With 300 waiting and room
        // for 100, three calls are served without reading from inner_.
        if (!plain_.empty()) {
            const std::size_t count = std::min(into.size(), plain_.size());
            std::copy_n(plain_.begin(), count, into.begin());
            plain_.erase(plain_.begin(), plain_.begin() + static_cast<std::ptrdiff_t>(count));
            return count;
        }
        if (closedByServer_) return 0;
        // A record that was opened may hold no application data, so the loop looks again instead
        // of returning. Only when sealed_ holds no whole record is more read.
        if (!sealed_.empty() && openRecord(deadline)) continue;
        const std::optional<std::size_t> arrived = pullIn(deadline);
        // On a timeout a partly received record stays in sealed_, and the next call continues with
        // it.
        if (!arrived || *arrived == 0) return arrived;
    }
}

bool SchannelTransport::openRecord(Deadline deadline) {
    SecBuffer buffers[4] = {
        {static_cast<unsigned long>(sealed_.size()), SECBUFFER_DATA, sealed_.data()},
        {0, SECBUFFER_EMPTY, nullptr},
        {0, SECBUFFER_EMPTY, nullptr},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc message{SECBUFFER_VERSION, 4, buffers};
    const SECURITY_STATUS status = DecryptMessage(&session_->context, &message, 0, nullptr);
    // Nothing was consumed, so sealed_ must stay whole until the rest of the record has been
    // added.
    if (status == SEC_E_INCOMPLETE_MESSAGE) return false;
    if (status == SEC_I_CONTEXT_EXPIRED) {
        // The server sent close_notify. True makes receive loop once more and return 0 from the
        // flag.
        closedByServer_ = true;
        sealed_.clear();
        return true;
    }
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) throw sessionLost(statusText(status));
    SecBuffer extra{0, SECBUFFER_EMPTY, nullptr};
    // DecryptMessage has rewritten the types, so buffers are found by type and not by position.
    // They point into sealed_, where the decryption took place, so the data has to be copied out
    // before keepExtra erases anything.
    for (const SecBuffer& buffer : buffers) {
        if (buffer.BufferType == SECBUFFER_DATA) {
            const auto* data = static_cast<const std::uint8_t*>(buffer.pvBuffer);
            plain_.insert(plain_.end(), data, data + buffer.cbBuffer);
        } else if (buffer.BufferType == SECBUFFER_EXTRA) {
            extra = buffer;
        }
    }
    keepExtra(sealed_, extra);
    // Handshake messages after the handshake (a TLS 1.3 ticket or key update on Windows) go back
    // to InitializeSecurityContext, which may answer them.
    if (status == SEC_I_RENEGOTIATE) negotiate(deadline);
    return true;
}

// close_notify tells the server that the session ended on purpose rather than being cut off; a
// peer that reads nothing must not hold the end of the session.
void SchannelTransport::sendCloseNotify() {
    DWORD shutdown = SCHANNEL_SHUTDOWN;
    SecBuffer token{sizeof shutdown, SECBUFFER_TOKEN, &shutdown};
    SecBufferDesc tokens{SECBUFFER_VERSION, 1, &token};
    // This call only marks the context for shutdown. The close_notify itself is produced by the
    // InitializeSecurityContextW call that follows.
    if (ApplyControlToken(&session_->context, &tokens) != SEC_E_OK) return;
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputs{SECBUFFER_VERSION, 1, &output};
    ULONG granted = 0;
    InitializeSecurityContextW(&session_->credentials, &session_->context, session_->targetName(),
                               kContextRequest, 0, 0, nullptr, 0, &session_->context, &outputs,
                               &granted, nullptr);
    // With no token produced, sendToken does nothing. The deadline of one second bounds how long
    // the destructor can be held up.
    sendToken(output.pvBuffer, output.cbBuffer,
              std::chrono::steady_clock::now() + std::chrono::seconds(1));
}

}  // namespace sendrik::gateway
