#include "sendrik/gateway/tsend.h"

namespace sendrik {

namespace {
// The component's own assertion, with the unit and line it has always named.
constexpr const char* kNotConnected =
    "DefaultInterface is NULL. Component is not connected to Server. You must call 'Connect' or "
    "'ConnectTo' before this operation (SMSGATELib_TLB, line 262)";
}  // namespace

TSend::TSend(GatewayFactory factory) : factory_(std::move(factory)) {}

TSend::~TSend() {
    Disconnect();
}

void TSend::Connect() {
    if (!gateway_) gateway_ = factory_();
}

void TSend::Disconnect() {
    gateway_.reset();
}

ISmsGateway& TSend::DefaultInterface() {
    Connect();
    if (!gateway_) throw GatewayError(kNotConnected);
    return *gateway_;
}

}  // namespace sendrik
