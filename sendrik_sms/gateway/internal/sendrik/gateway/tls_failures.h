#pragma once

#include <string>

// Why a TLS connection to the SMSC failed, in the same words over OpenSSL and over Schannel:
// operators read them in the run's message and look them up in the gateway's docs.
namespace sendrik::gateway::tls_failures {

std::string unknownAuthority();
// `name` is the server name checked: tls_server_name, or the address connected to.
std::string notForName(const std::string& name);
std::string expired();
std::string notYetValid();
// Any other fault of the certificate or its chain, in the library's words.
std::string refusedCertificate(const std::string& reason);

// A server that is most likely a plain SMPP port: it answered in something else than TLS, closed
// or sent nothing before the first handshake message, or reset the connection at the ClientHello
// (`lost` says how).
std::string notTls();
std::string closedWithoutHandshake();
std::string noHandshakeInTime();
std::string lostAtClientHello(const std::string& lost);
// A handshake that began and then stopped.
std::string closedDuringHandshake();
std::string handshakeNotFinishedInTime();
// An alert of the server, or another failure of the handshake in the library's words.
std::string refusedHandshake(const std::string& reason);

}  // namespace sendrik::gateway::tls_failures
