#include "shell/SignedMessage.h"

#include "shell/ConversionError.h"

#include <QList>
#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

namespace {

const QString kSignatureNotValid = QStringLiteral("0491");

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;

CmsPtr ParseDer(const QByteArray& der)
{
    if (der.isEmpty())
        return nullptr;
    BioPtr in(BIO_new_mem_buf(der.constData(), static_cast<int>(der.size())));
    if (!in)
        return nullptr;
    return CmsPtr(d2i_CMS_bio(in.get(), nullptr));
}

// Base64 text as the receipt carries it: line breaks and blanks anywhere, and
// perhaps a PEM "-----BEGIN ...-----" frame around it.
QByteArray DecodeBase64Text(const QByteArray& text)
{
    QByteArray body;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith("-----"))
            continue;
        body += line;
    }
    body.replace(' ', QByteArray()).replace('\t', QByteArray());
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

CmsPtr ParseMessage(const QByteArray& message)
{
    if (CmsPtr cms = ParseDer(message))
        return cms;
    return ParseDer(DecodeBase64Text(message));
}

}  // namespace

bool SignatureValid(const QByteArray& signedMessage, QByteArray* signedContent)
{
    ConversionError().Clear();
    const CmsPtr cms = ParseMessage(signedMessage);
    StorePtr store(X509_STORE_new());
    BioPtr out(BIO_new(BIO_s_mem()));
    // A detached signature has no content of its own (CMS_verify would need
    // it from outside): the receipt's message must carry it.
    const bool valid = cms && store && out && CMS_is_detached(cms.get()) == 0
                       && CMS_verify(cms.get(), nullptr, store.get(), nullptr, out.get(),
                                     CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY)
                              == 1;
    ERR_clear_error();
    if (!valid) {
        // `out` may hold the content even though the signature failed; it is
        // dropped with the BIO.
        ConversionError().Set(kSignatureNotValid);
        return false;
    }
    if (signedContent != nullptr) {
        BUF_MEM* buffer = nullptr;
        BIO_get_mem_ptr(out.get(), &buffer);
        *signedContent = buffer != nullptr ? QByteArray(buffer->data, static_cast<qsizetype>(buffer->length))
                                           : QByteArray();
    }
    return true;
}

bool SignatureValid(const QString& signedMessage, QByteArray* signedContent)
{
    // The message is base64 text; anything outside Latin-1 cannot be part of
    // it and makes the decoding fail, as it should.
    return SignatureValid(signedMessage.toLatin1(), signedContent);
}
