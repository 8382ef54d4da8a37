#pragma once

// Winsock's header before windows.h, wherever this one is included; the others need both.
// SCH_CREDENTIALS, which lets TLS 1.3 in, is declared only with SCHANNEL_USE_BLACKLISTS, and
// needs UNICODE_STRING.
// clang-format off
#include <winsock2.h>
#define SECURITY_WIN32
#include <security.h>
#define SCHANNEL_USE_BLACKLISTS
#include <subauth.h>
#include <schannel.h>
// clang-format on

namespace sendrik::gateway::schannel {

// Client credentials for TLS 1.2 or later, with the server's certificate left to our own check
// (PeerCheck), and the client certificate given or none: never one of the user's picked unasked.
// Throws GatewayError when Schannel refuses them.
CredHandle acquireClientCredentials(PCCERT_CONTEXT clientCertificate);

}  // namespace sendrik::gateway::schannel
