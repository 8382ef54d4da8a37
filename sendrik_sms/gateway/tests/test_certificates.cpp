/*
 * Makes throwaway P-256 keys and X.509 certificates with OpenSSL and writes them as PEM files for
 * the TLS tests. Constructing a TestAuthority builds a self-signed CA, and each issue() call then
 * makes a new key and an end-entity certificate signed with the CA key held in memory. Both paths
 * go through makeCertificate, which leaves the certificate unsigned, so the caller has to sign it
 * before writing it out. Steps checked with require end in a std::runtime_error naming the step.
 */
#include "test_certificates.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace gateway_test {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void require(bool done, const char* what) {
    if (!done) throw std::runtime_error(std::string("making a test certificate: ") + what);
}

bool isIpAddress(const std::string& text) {
    // Sized for the 16-byte IPv6 form, which also has room for the 4 bytes of an IPv4 address.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.c_str(), address) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address) == 1;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    require(extension != nullptr, "extension");
    // X509_add_ext stores its own copy (-1 appends it), so the extension made above is still ours
    // to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

std::string subjectAltNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += list.empty() ? "" : ",";
        list += (isIpAddress(name) ? "IP:" : "DNS:") + name;
    }
    return list;
}

Cert makeCertificate(EVP_PKEY* key, const std::string& commonName, long serial, const Issue& issue,
                     X509* issuer) {
    Cert cert(X509_new());
    require(cert != nullptr, "X509_new");
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), issue.validFrom);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), issue.validUntil);
    X509_set_pubkey(cert.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // Without an issuer the certificate names itself as issuer. The subject must already be set
    // here, since it is what gets copied as the issuer name.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (issuer == nullptr) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_subject_alt_name, subjectAltNames(issue.names));
    }
    return cert;
}

void writeCertificate(X509* cert, const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    require(out != nullptr, "opening the certificate file");
    const bool written = PEM_write_X509(out, cert) == 1;
    std::fclose(out);
    require(written, "writing the certificate");
}

void writeKey(EVP_PKEY* key, const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    require(out != nullptr, "opening the key file");
    // The mode is narrowed to 0600 while the file is still empty, before any key bytes are written
    // to it.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // No cipher and no passphrase: the key is stored unencrypted, so a program can load it without
    // a prompt.
    const bool written = PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(out);
    require(written, "writing the key");
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    return key;
}

}  // namespace

// Defined here so that the header needs no OpenSSL types.
struct TestAuthority::Keys {
    Key key;
    Cert cert;
};

TestAuthority::TestAuthority(const std::filesystem::path& folder, const std::string& name)
    : folder_(folder), keys_(std::make_unique<Keys>()) {
    keys_->key = newKey();
    // The authority takes serial 1 and nextSerial_ starts at 2, so serials stay distinct within
    // one authority.
    keys_->cert = makeCertificate(keys_->key.get(), name, 1, Issue{}, nullptr);
    require(X509_sign(keys_->cert.get(), keys_->key.get(), EVP_sha256()) > 0, "signing");
    own_ = {(folder_ / (name + ".pem")).string(), (folder_ / (name + ".key")).string()};
    writeCertificate(keys_->cert.get(), own_.cert);
    writeKey(keys_->key.get(), own_.key);
}

// Has to stand after the definition of Keys, because unique_ptr needs the complete type to delete
// it.
TestAuthority::~TestAuthority() = default;

// The first name doubles as the common name, with the stem as fallback. Calling this again with
// the same stem overwrites the earlier pair of files.
CertificateFiles TestAuthority::issue(const std::string& stem, const Issue& issue) {
    Key key = newKey();
    const std::string commonName = issue.names.empty() ? stem : issue.names.front();
    Cert cert = makeCertificate(key.get(), commonName, nextSerial_++, issue, keys_->cert.get());
    require(X509_sign(cert.get(), keys_->key.get(), EVP_sha256()) > 0, "signing");
    CertificateFiles files{(folder_ / (stem + ".pem")).string(),
                           (folder_ / (stem + ".key")).string()};
    writeCertificate(cert.get(), files.cert);
    writeKey(key.get(), files.key);
    return files;
}

}  // namespace gateway_test
