#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gateway_test {

// A certificate file and its private key file (PEM), the key readable by its
// owner only.
struct CertificateFiles {
    std::string cert;
    std::string key;
};

// What a certificate is issued for: its names (DNS names and IP addresses)
// and when it is valid, in seconds from now.
struct Issue {
    std::vector<std::string> names;
    long validFrom = -3600;
    long validUntil = 86400;
};

// A certificate authority made at run time in a test's folder, which issues
// server and client certificates: nothing secret is ever committed.
class TestAuthority {
  public:
    TestAuthority(const std::filesystem::path& folder, const std::string& name);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // The authority's own certificate, to trust.
    const std::string& certFile() const { return own_.cert; }
    // Writes <stem>.pem and <stem>.key in the folder.
    CertificateFiles issue(const std::string& stem, const Issue& issue);

  private:
    struct Keys;

    std::filesystem::path folder_;
    std::unique_ptr<Keys> keys_;
    CertificateFiles own_;
    long nextSerial_ = 2;
};

}  // namespace gateway_test
