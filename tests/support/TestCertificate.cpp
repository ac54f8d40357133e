/*
 * Builds throw-away OpenSSL identities for tests. MakeIdentity creates a fresh P-256 key and a
 * self-signed certificate. WritePkcs12 packs these into a password-protected PKCS#12 file, and
 * SignMessage uses them to produce a DER CMS signature. OpenSSL objects are held in unique_ptrs
 * with the Free deleter, so an early throw still releases them. Results are serialised into a
 * memory BIO whose bytes BioBytes copies out, and any failing OpenSSL call raises
 * std::runtime_error.
 */
#include "support/TestCertificate.h"

#include <QFile>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace testcert {
namespace {

// One overloaded call operator per OpenSSL type lets a single deleter type serve Ptr for all of
// them.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(CMS_ContentInfo* p) const { CMS_ContentInfo_free(p); }
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Free>;

struct Identity {
    Ptr<EVP_PKEY> key;
    Ptr<X509> certificate;
};

Identity MakeIdentity(const QString& commonName)
{
    Identity id;
    // EVP_EC_gen returns null on failure, which the check below turns into an exception before any
    // field is set.
    id.key.reset(EVP_EC_gen("P-256"));
    id.certificate.reset(X509_new());
    if (!id.key || !id.certificate)
        throw std::runtime_error("cannot make a test key");
    X509* x = id.certificate.get();
    const QByteArray cn = commonName.toUtf8();
    X509_NAME* name = X509_get_subject_name(x);
    // Version 3, serial 1, valid from now for 30 days (3600*24*30 = 2,592,000 seconds); the issuer
    // is the subject name and the signature uses the certificate's own key, so it is self-signed.
    // The || chain stops at the first step that fails.
    if (X509_set_version(x, X509_VERSION_3) != 1 || ASN1_INTEGER_set(X509_get_serialNumber(x), 1) != 1
        || X509_gmtime_adj(X509_getm_notBefore(x), 0) == nullptr
        || X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 30) == nullptr
        || X509_set_pubkey(x, id.key.get()) != 1
        || X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()),
                                      -1, -1, 0)
               != 1
        || X509_set_issuer_name(x, name) != 1 || X509_sign(x, id.key.get(), EVP_sha256()) <= 0)
        throw std::runtime_error("cannot make a test certificate");
    return id;
}

// The memory BIO keeps ownership of its buffer, so the bytes are copied into the QByteArray while
// the BIO is still alive.
QByteArray BioBytes(BIO* bio)
{
    BUF_MEM* buffer = nullptr;
    BIO_get_mem_ptr(bio, &buffer);
    return QByteArray(buffer->data, static_cast<qsizetype>(buffer->length));
}

}  // namespace

void WritePkcs12(const QString& path, const QString& password, const QString& commonName, bool legacy)
{
    const Identity id = MakeIdentity(commonName);
    const QByteArray pass = password.toUtf8();
    const QByteArray friendly = commonName.toUtf8();
    Ptr<PKCS12> p12;
    if (legacy) {
        // Made in a library context of its own, so that the process's default
        // context never sees the legacy algorithms through this test.
        struct Context {
            OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
            OSSL_PROVIDER* legacyProvider = OSSL_PROVIDER_load(ctx, "legacy");
            OSSL_PROVIDER* defaultProvider = OSSL_PROVIDER_load(ctx, "default");
            ~Context()
            {
                OSSL_PROVIDER_unload(defaultProvider);
                OSSL_PROVIDER_unload(legacyProvider);
                OSSL_LIB_CTX_free(ctx);
            }
        } context;
        if (context.legacyProvider == nullptr || context.defaultProvider == nullptr)
            throw std::runtime_error("no legacy provider for the test");
        // Key encryption uses triple DES and certificate encryption 40-bit RC2, with 2048
        // iterations and a MAC iteration count of 1, all fetched from the private context.
        p12.reset(PKCS12_create_ex(pass.constData(), friendly.constData(), id.key.get(), id.certificate.get(), nullptr,
                                   NID_pbe_WithSHA1And3_Key_TripleDES_CBC, NID_pbe_WithSHA1And40BitRC2_CBC, 2048, 1,
                                   0, context.ctx, nullptr));
    } else {
        // Zero for the algorithm, iteration and key-type arguments asks OpenSSL for its defaults.
        p12.reset(PKCS12_create(pass.constData(), friendly.constData(), id.key.get(), id.certificate.get(), nullptr, 0,
                                0, 0, 0, 0));
    }
    Ptr<BIO> out(BIO_new(BIO_s_mem()));
    if (!p12 || !out || i2d_PKCS12_bio(out.get(), p12.get()) != 1)
        throw std::runtime_error("cannot make a test PKCS#12 file");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(BioBytes(out.get())) < 0)
        throw std::runtime_error("cannot write the test PKCS#12 file");
}

QByteArray SignMessage(const QByteArray& content, const QString& commonName, bool attached)
{
    const Identity id = MakeIdentity(commonName);
    Ptr<BIO> in(BIO_new_mem_buf(content.constData(), static_cast<int>(content.size())));
    // CMS_BINARY stops line-ending translation of the content; CMS_DETACHED, added only when
    // attached is false, leaves the content out of the signed message.
    const unsigned flags = CMS_BINARY | (attached ? 0u : static_cast<unsigned>(CMS_DETACHED));
    Ptr<CMS_ContentInfo> cms(CMS_sign(id.certificate.get(), id.key.get(), nullptr, in.get(), flags));
    Ptr<BIO> out(BIO_new(BIO_s_mem()));
    if (!cms || !out || i2d_CMS_bio(out.get(), cms.get()) != 1)
        throw std::runtime_error("cannot sign the test message");
    return BioBytes(out.get());
}

}  // namespace testcert
