/*
 * Loads a client certificate and its RSA private key from PEM files into the forms Windows works
 * with: a certificate store in memory and a named CryptoAPI key container. The certificates are
 * loaded first, because attachKey compares the key with the client's certificate and then records
 * on that certificate where the key is held. The certificate only refers to the container, which
 * is deleted with this object, so the object has to outlive every use of the certificate with its
 * key.
 */
#include "schannel_client_certificate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <span>

#include "schannel_pem.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway::schannel {
namespace {

// The provider that holds RSA keys for signing with SHA-2, as TLS 1.2 wants.
const wchar_t* const kProvider = MS_ENH_RSA_AES_PROV_W;
constexpr DWORD kProviderType = PROV_RSA_AES;

// Returns the error and leaves the throw to the caller. `what` is the name of the setting at
// fault; an empty reason drops the colon as well.
GatewayError fileError(const std::string& what, const std::string& file,
                       const std::string& reason) {
    return GatewayError("TLS: cannot use " + what + " " + file +
                        (reason.empty() ? "" : ": " + reason));
}

// A name no other connection of this or another run uses at the same time.
std::wstring uniqueContainerName() {
    // The process id separates programs running at the same time, and the atomic counter separates
    // threads of this one. The first name in process 1234 ends in "1234.1".
    static std::atomic<unsigned> made{0};
    return L"SendrikSMS client key " + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(++made);
}

// One DER element: its tag, its contents and what follows it; none when the octets end early.
struct DerElement {
    std::uint8_t tag;
    std::span<const std::uint8_t> contents;
    std::span<const std::uint8_t> rest;
};

// The octets 02 01 00 give the tag 02, the contents 00 and an empty rest. Both spans point into
// `der`, so they are valid only while its buffer lives.
std::optional<DerElement> readElement(std::span<const std::uint8_t> der) {
    if (der.size() < 2) return std::nullopt;
    std::size_t length = der[1];
    std::size_t at = 2;
    // In the long form the low seven bits tell how many length octets follow, highest first: 82 01
    // 0a has two and gives 1 << 8 | 10 = 266. A count of zero would be the indefinite length,
    // which DER does not allow.
    if ((length & 0x80) != 0) {
        const std::size_t octets = length & 0x7f;
        if (octets == 0 || octets > 4 || der.size() < at + octets) return std::nullopt;
        length = 0;
        for (std::size_t i = 0; i < octets; ++i) length = length << 8 | der[at + i];
        at += octets;
    }
    // Written as a subtraction because at + length could overflow a 32-bit size_t. `at` is never
    // above the size here, so the difference cannot wrap.
    if (der.size() - at < length) return std::nullopt;
    return DerElement{der[0], der.subspan(at, length), der.subspan(at + length)};
}

// An element with another tag is reported as none, so callers have a single failure to test for.
std::optional<DerElement> readElement(std::span<const std::uint8_t> der, std::uint8_t tag) {
    std::optional<DerElement> element = readElement(der);
    if (element && element->tag != tag) return std::nullopt;
    return element;
}

constexpr std::uint8_t kInteger = 0x02, kOctetString = 0x04, kObjectId = 0x06, kSequence = 0x30;
// 1.2.840.113549.1.1.1, rsaEncryption.
constexpr std::array<std::uint8_t, 9> kRsaEncryption = {0x2a, 0x86, 0x48, 0x86, 0xf7,
                                                        0x0d, 0x01, 0x01, 0x01};

// PrivateKeyInfo (PKCS #8): a version, the algorithm and the key in its own form. Not every
// Windows decodes it (wine does not), so it is read here.
struct KeyInfo {
    // When false, `key` is still filled, but in the form of some other algorithm.
    bool rsa;
    Der key;
};

// Walks the structure by reading each field from the rest of the one before it; only the
// identifier lies a level deeper, inside the algorithm's sequence. The version must be an INTEGER
// but its value is not looked at, and whatever follows the identifier or the key is ignored.
std::optional<KeyInfo> readKeyInfo(const Der& der) {
    const auto info = readElement(der, kSequence);
    if (!info) return std::nullopt;
    const auto version = readElement(info->contents, kInteger);
    if (!version) return std::nullopt;
    const auto algorithm = readElement(version->rest, kSequence);
    if (!algorithm) return std::nullopt;
    const auto identifier = readElement(algorithm->contents, kObjectId);
    const auto key = readElement(algorithm->rest, kOctetString);
    if (!identifier || !key) return std::nullopt;
    return KeyInfo{std::ranges::equal(identifier->contents, kRsaEncryption),
                   Der(key->contents.begin(), key->contents.end())};
}

// The RSAPrivateKey (PKCS #1) of the file, from a PKCS #8 block or a block of its own.
Der rsaPrivateKey(const std::string& keyFile) {
    const std::string onlyRsa = "the Windows build takes RSA keys only";
    // The first block decides: the body either returns or throws. With no such block the loop does
    // not run and the next label is tried.
    for (const Der& block : readPemBlocks("tls_key_file", keyFile, "PRIVATE KEY")) {
        std::optional<KeyInfo> info = readKeyInfo(block);
        if (!info) throw fileError("tls_key_file", keyFile, "the key cannot be decoded");
        if (!info->rsa) throw fileError("tls_key_file", keyFile, onlyRsa);
        return std::move(info->key);
    }
    for (const Der& block : readPemBlocks("tls_key_file", keyFile, "RSA PRIVATE KEY")) {
        return block;
    }
    // Looked for only to give a better message: the file does hold a key, but of a kind not taken
    // here.
    if (!readPemBlocks("tls_key_file", keyFile, "EC PRIVATE KEY").empty()) {
        throw fileError("tls_key_file", keyFile, onlyRsa);
    }
    throw fileError("tls_key_file", keyFile, "no private key in it");
}

}  // namespace

// A key container made for one certificate, deleted with it.
struct ClientCertificate::KeyContainer {
    // Set before the constructor body runs, which creates the container under this name; the
    // destructor needs it again to delete it.
    std::wstring name = uniqueContainerName();
    HCRYPTPROV provider = 0;

    KeyContainer() {
        // CRYPT_NEWKEYSET fails if the name already exists, so an existing container is never
        // reused. CRYPT_SILENT keeps Windows from showing a dialog. If this throws, the destructor
        // does not run, and there is no container to delete.
        if (!CryptAcquireContextW(&provider, name.c_str(), kProvider, kProviderType,
                                  CRYPT_NEWKEYSET | CRYPT_SILENT)) {
            throw GatewayError("TLS: cannot set up: no key container for tls_key_file (error " +
                               std::to_string(GetLastError()) + ")");
        }
    }
    // Windows keeps a named container beyond the life of the process, so releasing the handle
    // alone would leave the private key behind. The deleting call yields no handle that needs a
    // release.
    ~KeyContainer() {
        CryptReleaseContext(provider, 0);
        HCRYPTPROV deleted = 0;
        CryptAcquireContextW(&deleted, name.c_str(), kProvider, kProviderType,
                             CRYPT_DELETEKEYSET | CRYPT_SILENT);
    }
    // Two copies would release the same handle and delete the same container twice.
    KeyContainer(const KeyContainer&) = delete;
    KeyContainer& operator=(const KeyContainer&) = delete;
};

// With flag 0, certificate contexts still held stay valid after the close, so the store and
// certificate_ may be released in either order.
void ClientCertificate::StoreClose::operator()(HCERTSTORE store) const {
    CertCloseStore(store, 0);
}

void ClientCertificate::CertificateFree::operator()(PCCERT_CONTEXT certificate) const {
    CertFreeCertificateContext(certificate);
}

ClientCertificate::ClientCertificate(const TlsSettings& tls) {
    loadCertificates(tls.certFile);
    attachKey(tls.keyFile);
}

// Defined here because destroying container_ needs the complete KeyContainer type.
ClientCertificate::~ClientCertificate() = default;

// The first certificate is the client's; those after it are its chain, kept in its store, where
// Schannel looks for them.
void ClientCertificate::loadCertificates(const std::string& certFile) {
    const std::vector<Der> certificates = readPemBlocks("tls_cert_file", certFile, "CERTIFICATE");
    if (certificates.empty()) throw fileError("tls_cert_file", certFile, "no certificate in it");
    // A failed open leaves store_ empty, which the loop tests before each add.
    store_.reset(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    for (const Der& certificate : certificates) {
        // The call hands back a context only while certificate_ is empty, so the first block
        // becomes the client's certificate and the others are merely added to the store.
        // certificate_ owns that context and frees it.
        PCCERT_CONTEXT added = nullptr;
        if (!store_ || !CertAddEncodedCertificateToStore(
                           store_.get(), X509_ASN_ENCODING, certificate.data(),
                           static_cast<DWORD>(certificate.size()), CERT_STORE_ADD_USE_EXISTING,
                           certificate_ ? nullptr : &added)) {
            throw fileError("tls_cert_file", certFile, "a certificate cannot be decoded");
        }
        if (added != nullptr) certificate_.reset(added);
    }
}

// Decodes the key into a CryptoAPI blob, imports it into a new container and exports the public
// half again, to compare it with the certificate's before the two are tied together.
void ClientCertificate::attachKey(const std::string& keyFile) {
    const Der rsaKey = rsaPrivateKey(keyFile);
    const Der blob = [&] {
        // The decoder is called twice: without a buffer to learn the size, then with a buffer of
        // that size.
        DWORD size = 0;
        if (!CryptDecodeObjectEx(X509_ASN_ENCODING, PKCS_RSA_PRIVATE_KEY, rsaKey.data(),
                                 static_cast<DWORD>(rsaKey.size()), 0, nullptr, nullptr, &size)) {
            throw fileError("tls_key_file", keyFile, "the key cannot be decoded");
        }
        Der decoded(size);
        CryptDecodeObjectEx(X509_ASN_ENCODING, PKCS_RSA_PRIVATE_KEY, rsaKey.data(),
                            static_cast<DWORD>(rsaKey.size()), 0, nullptr, decoded.data(), &size);
        return decoded;
    }();
    container_ = std::make_unique<KeyContainer>();
    HCRYPTKEY key = 0;
    if (!CryptImportKey(container_->provider, blob.data(), static_cast<DWORD>(blob.size()), 0, 0,
                        &key)) {
        throw fileError("tls_key_file", keyFile, "Windows cannot take the key");
    }
    // Gives up only the handle. The key pair stays in the container, where the calls below find it
    // as AT_KEYEXCHANGE.
    CryptDestroyKey(key);
    DWORD size = 0;
    CryptExportPublicKeyInfo(container_->provider, AT_KEYEXCHANGE, X509_ASN_ENCODING, nullptr,
                             &size);
    Der publicKey(size);
    // The structure sits at the front of the buffer and its pointers lead into the octets behind
    // it, so publicKey must live as long as `info` is used.
    auto* info = reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(publicKey.data());
    if (size == 0 ||
        !CryptExportPublicKeyInfo(container_->provider, AT_KEYEXCHANGE, X509_ASN_ENCODING, info,
                                  &size) ||
        !CertComparePublicKeyInfo(X509_ASN_ENCODING, &certificate_->pCertInfo->SubjectPublicKeyInfo,
                                  info)) {
        throw fileError("tls_key_file (it does not belong to tls_cert_file)", keyFile, "");
    }
    // Names the container, provider and kind of key; the key itself is not copied into the
    // certificate.
    CRYPT_KEY_PROV_INFO where{};
    where.pwszContainerName = container_->name.data();
    where.pwszProvName = const_cast<wchar_t*>(kProvider);
    where.dwProvType = kProviderType;
    where.dwKeySpec = AT_KEYEXCHANGE;
    if (!CertSetCertificateContextProperty(certificate_.get(), CERT_KEY_PROV_INFO_PROP_ID, 0,
                                           &where)) {
        throw GatewayError("TLS: cannot set up: the client certificate takes no key");
    }
}

}  // namespace sendrik::gateway::schannel
