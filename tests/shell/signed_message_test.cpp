// Verification of the signed message carried by the bank's protocol receipt.
#include "shell/ConversionError.h"
#include "shell/SignedMessage.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>

namespace {

// The digits 20260315 in this content are what the tamper case searches for inside the DER.
const QByteArray kContent = "<protocolo><id>20260315104507123000000000198</id></protocolo>";

QByteArray Armoured(const QByteArray& der)
{
    // Splits the base64 into lines of 64 characters ending in CRLF, between the BEGIN and END
    // PKCS7 lines, in the PEM layout.
    const QByteArray base64 = der.toBase64();
    QByteArray text = "-----BEGIN PKCS7-----\r\n";
    for (qsizetype i = 0; i < base64.size(); i += 64)
        text += base64.mid(i, 64) + "\r\n";
    return text + "-----END PKCS7-----\r\n";
}

TEST(SignedMessage, AcceptsAMessageSignedWithAnyCertificateInEveryEncoding)
{
    const QByteArray der = testcert::SignMessage(kContent, QStringLiteral("Canal de Transmissão (teste)"));
    const struct {
        const char* what;
        QByteArray message;
    } cases[] = {
        {"DER", der},
        {"base64 on one line", der.toBase64()},
        {"base64 in PEM armour with line breaks", Armoured(der)},
    };
    for (const auto& c : cases) {
        // A stale error is set first; each successful check must leave ConversionError not failed.
        ConversionError().Set(QStringLiteral("0011"), QStringLiteral("left over"));
        QByteArray content;
        EXPECT_TRUE(SignatureValid(c.message, &content)) << c.what;
        EXPECT_EQ(content, kContent) << c.what;
        EXPECT_FALSE(ConversionError().Failed()) << c.what;
    }
    // The QString overload accepts the same message given as base64 text.
    EXPECT_TRUE(SignatureValid(QString::fromLatin1(der.toBase64())));
}

TEST(SignedMessage, RefusesAChangedOrForeignMessageWithCode0491)
{
    const QByteArray der = testcert::SignMessage(kContent, QStringLiteral("Canal de Transmissão (teste)"));
    QByteArray contentChanged = der;
    // The content travels inside the message, so its digits appear verbatim in the DER. The first
    // '2' of the date is changed to '3'.
    const qsizetype at = contentChanged.indexOf("20260315");
    ASSERT_GT(at, 0);
    contentChanged[at] = '3';
    QByteArray signatureChanged = der;
    // XOR with 0x01 flips the lowest bit of the last byte, so that byte always changes.
    signatureChanged[signatureChanged.size() - 1] = static_cast<char>(signatureChanged.back() ^ 0x01);
    // A character near the end of the text: the last bytes are the signature
    // value. (Bytes inside the carried certificate's own signature would go
    // unnoticed: the certificate is deliberately not validated.)
    QByteArray base64Changed = der.toBase64();
    // Six characters from the end is clear of base64's '=' padding, which is at most two
    // characters. Swapping A and B always changes the character.
    const qsizetype near = base64Changed.size() - 6;
    base64Changed[near] = base64Changed[near] == 'A' ? 'B' : 'A';

    const struct {
        const char* what;
        QByteArray message;
    } cases[] = {
        {"one byte of the content changed", contentChanged},
        {"one byte of the signature changed", signatureChanged},
        {"one base64 character changed", base64Changed},
        {"detached signature: the content is not in the message",
         testcert::SignMessage(kContent, QStringLiteral("Canal"), false)},
        {"cut short", der.left(der.size() / 2)},
        {"not base64", "não é uma mensagem assinada"},
        {"empty", QByteArray()},
        {"the bare content", kContent},
    };
    for (const auto& c : cases) {
        ConversionError().Clear();
        // Preset so that any write to content by a failed check would show.
        QByteArray content = "untouched";
        EXPECT_FALSE(SignatureValid(c.message, &content)) << c.what;
        EXPECT_EQ(content, QByteArray("untouched")) << c.what << ": content that failed must not come out";
        EXPECT_EQ(ConversionError().code, QStringLiteral("0491")) << c.what;
    }
}

}  // namespace
