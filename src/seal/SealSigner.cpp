/*
 * Produces the key and certificate the seal library signs with, and makes and checks detached CMS
 * signatures through OpenSSL. LoadSigner sends a PKCS#12 source to Pkcs12Signer and a local source
 * to LocalSigner, which reads the PEM file when present and otherwise generates a self-signed
 * certificate and saves it. Every Signer handed out has a key, a certificate and a non-null chain
 * stack, which SignDetached passes to CMS_sign. The OpenSSL error queue is cleared after failures
 * so a later message does not report an earlier error.
 */
#include "seal/SealSigner.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

namespace zoltseal {
namespace {

// Deleters let unique_ptr free each OpenSSL object on every early return.
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct Pkcs12Free {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;

constexpr char kLocalCommonName[] = "ZOLT Eletr\xC3\xB4nica - selo local";
constexpr char kLocalOrganization[] = "ZOLT Eletr\xC3\xB4nica";
// 10 × 365 days = 315,360,000 seconds, leap days not counted.
constexpr long kTenYears = 10L * 365 * 24 * 3600;

std::string LastOpenSslError()
{
    // Only the earliest queued error is reported; the rest are discarded, and an empty queue gives
    // an empty reason.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return std::string();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

std::string BioText(BIO* bio)
{
    BUF_MEM* buffer = nullptr;
    BIO_get_mem_ptr(bio, &buffer);
    // A memory BIO's data has no closing zero byte, so the stored length bounds the copy.
    return buffer != nullptr ? std::string(buffer->data, buffer->length) : std::string();
}

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject in the context, as a self-signed certificate
    // needs, e.g. for a subject key identifier computed from its own public key.
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (extension == nullptr)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores its own copy, so the extension built here is freed whether or not it was
    // added.
    X509_EXTENSION_free(extension);
    return added;
}

std::optional<Signer> MakeLocalSigner()
{
    Signer signer;
    signer.key.reset(EVP_RSA_gen(2048));
    signer.certificate.reset(X509_new());
    if (!signer.key || !signer.certificate)
        return std::nullopt;
    X509* x = signer.certificate.get();
    unsigned char serialBytes[8];
    if (RAND_bytes(serialBytes, sizeof serialBytes) != 1)
        return std::nullopt;
    serialBytes[0] &= 0x7F;  // a positive serial number
    std::unique_ptr<BIGNUM, BnFree> serial(BN_bin2bn(serialBytes, sizeof serialBytes, nullptr));
    X509_NAME* name = X509_get_subject_name(x);
    // Subject entries are added before X509_set_issuer_name copies them, and X509_sign comes last
    // because any change after it would void the signature.
    const bool built =
        serial && X509_set_version(x, X509_VERSION_3) == 1
        && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)) != nullptr
        && X509_gmtime_adj(X509_getm_notBefore(x), 0) != nullptr
        && X509_gmtime_adj(X509_getm_notAfter(x), kTenYears) != nullptr
        && X509_set_pubkey(x, signer.key.get()) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(kLocalCommonName), -1, -1, 0)
               == 1
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(kLocalOrganization), -1, -1, 0)
               == 1
        && X509_set_issuer_name(x, name) == 1 && AddExtension(x, NID_basic_constraints, "critical,CA:FALSE")
        && AddExtension(x, NID_key_usage, "critical,digitalSignature,nonRepudiation")
        && AddExtension(x, NID_subject_key_identifier, "hash") && X509_sign(x, signer.key.get(), EVP_sha256()) > 0;
    if (!built)
        return std::nullopt;
    // An empty chain keeps every Signer's chain non-null.
    signer.chain.reset(sk_X509_new_null());
    return signer;
}

// The key and certificate as PEM text, written so that the private key is
// readable by its owner only and a half-written file never takes the name.
bool SaveLocalSigner(const Signer& signer, const std::string& path, std::string& problem)
{
    BioPtr pem(BIO_new(BIO_s_mem()));
    // The key and then the certificate go into one text; ReadLocalSigner finds each by its own PEM
    // block.
    if (!pem || PEM_write_bio_PrivateKey(pem.get(), signer.key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(pem.get(), signer.certificate.get()) != 1) {
        problem = "cannot encode the local certificate";
        return false;
    }
    const std::string text = BioText(pem.get());
    const std::string folder = path.substr(0, path.find_last_of('/'));
    // Only the last folder level is created, open to its owner only; an existing folder is
    // accepted.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot create the folder " + folder;
        return false;
    }
    // The process number keeps two programs sealing at once from writing the same temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        problem = "cannot write " + temporary;
        return false;
    }
    // fsync before rename makes the bytes reach the disk before the file takes its final name; on
    // any failure the temporary file is removed.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        problem = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<Signer> ReadLocalSigner(const std::string& path, std::string& problem)
{
    Signer signer;
    {
        // The file is opened once per read so that each PEM read starts from the beginning and
        // looks for its own block.
        BioPtr in(BIO_new_file(path.c_str(), "rb"));
        if (in)
            signer.key.reset(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr));
    }
    {
        BioPtr in(BIO_new_file(path.c_str(), "rb"));
        if (in)
            signer.certificate.reset(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
    }
    // X509_check_private_key refuses a key and certificate that do not belong together.
    if (!signer.key || !signer.certificate || X509_check_private_key(signer.certificate.get(), signer.key.get()) != 1) {
        problem = "the local certificate " + path + " cannot be used: " + LastOpenSslError();
        return std::nullopt;
    }
    signer.chain.reset(sk_X509_new_null());
    return signer;
}

std::optional<Signer> LocalSigner(const std::string& path, std::string& problem)
{
    // An existing file is only read: when it cannot be used the reason is returned and the file is
    // not replaced.
    if (access(path.c_str(), F_OK) == 0)
        return ReadLocalSigner(path, problem);
    std::optional<Signer> made = MakeLocalSigner();
    if (!made) {
        problem = "cannot make the local certificate: " + LastOpenSslError();
        return std::nullopt;
    }
    // A certificate that cannot be saved is not used, so every local signature comes from a
    // certificate kept on disk.
    if (!SaveLocalSigner(*made, path, problem))
        return std::nullopt;
    return made;
}

bool ParsePkcs12(PKCS12* p12, const std::string& password, Signer& signer)
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(p12, password.c_str(), &key, &certificate, &chain) != 1)
        return false;
    // The parsed objects are owned by the Signer from here; a missing chain becomes an empty
    // stack.
    signer.key.reset(key);
    signer.certificate.reset(certificate);
    signer.chain.reset(chain != nullptr ? chain : sk_X509_new_null());
    return signer.key && signer.certificate;
}

std::optional<Signer> Pkcs12Signer(const std::string& path, const std::string& password, std::string& problem)
{
    BioPtr in(BIO_new_file(path.c_str(), "rb"));
    std::unique_ptr<PKCS12, Pkcs12Free> p12(in ? d2i_PKCS12_bio(in.get(), nullptr) : nullptr);
    if (!p12) {
        problem = "the certificate file " + path + " cannot be read";
        ERR_clear_error();
        return std::nullopt;
    }
    Signer signer;
    if (!ParsePkcs12(p12.get(), password, signer)) {
        // Certificates exported by older systems protect the file with
        // algorithms that OpenSSL 3 keeps in its legacy provider.
        ERR_clear_error();
        // The retry happens only when the legacy provider was not yet available, so a second
        // failure is reported as is. Loading a provider explicitly stops OpenSSL 3 from loading
        // the default one on its own, so default is loaded too; both stay loaded for the rest of
        // the process.
        if (OSSL_PROVIDER_available(nullptr, "legacy") == 0 && OSSL_PROVIDER_load(nullptr, "legacy") != nullptr
            && (OSSL_PROVIDER_available(nullptr, "default") != 0 || OSSL_PROVIDER_load(nullptr, "default") != nullptr)
            && ParsePkcs12(p12.get(), password, signer))
            return signer;
        problem = "the certificate " + path + " cannot be opened (wrong password?): " + LastOpenSslError();
        return std::nullopt;
    }
    return signer;
}

}  // namespace

std::optional<Signer> LoadSigner(const SignerSource& source, std::string& problem)
{
    if (source.kind == SignerSource::Kind::Pkcs12)
        return Pkcs12Signer(source.path, source.password, problem);
    return LocalSigner(source.path, problem);
}

std::string SignDetached(const Signer& signer, const std::string& content)
{
    BioPtr in(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
    if (!in)
        return std::string();
    // CMS_DETACHED keeps the content out of the signature and CMS_BINARY signs the bytes exactly,
    // without line-end translation.
    CmsPtr cms(CMS_sign(signer.certificate.get(), signer.key.get(), signer.chain.get(), in.get(),
                        CMS_DETACHED | CMS_BINARY));
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!cms || !out || i2d_CMS_bio(out.get(), cms.get()) != 1) {
        ERR_clear_error();
        return std::string();
    }
    return BioText(out.get());
}

bool VerifyDetached(const std::string& signatureDer, const std::string& content, std::string& signerSubject)
{
    signerSubject.clear();
    BioPtr signatureIn(BIO_new_mem_buf(signatureDer.data(), static_cast<int>(signatureDer.size())));
    BioPtr contentIn(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
    // An empty signature is refused before parsing.
    if (!signatureIn || !contentIn || signatureDer.empty())
        return false;
    CmsPtr cms(d2i_CMS_bio(signatureIn.get(), nullptr));
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    // CMS_NO_SIGNER_CERT_VERIFY skips checking the signer's certificate, so the empty store is
    // never consulted and only the signature over the content is checked.
    const bool valid = cms && store && CMS_is_detached(cms.get()) == 1
                       && CMS_verify(cms.get(), nullptr, store.get(), contentIn.get(), nullptr,
                                     CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY)
                              == 1;
    if (valid) {
        // CMS_get0_signers returns certificates owned by the CMS structure, so only the stack
        // itself is freed; only the first signer's subject is given.
        STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
        if (signers != nullptr && sk_X509_num(signers) > 0) {
            BioPtr text(BIO_new(BIO_s_mem()));
            // RFC 2253 form with bytes above 0x7F left unescaped, so UTF-8 names stay readable.
            if (text
                && X509_NAME_print_ex(text.get(), X509_get_subject_name(sk_X509_value(signers, 0)), 0,
                                      XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB)
                       >= 0)
                signerSubject = BioText(text.get());
        }
        sk_X509_free(signers);
    }
    ERR_clear_error();
    return valid;
}

}  // namespace zoltseal
