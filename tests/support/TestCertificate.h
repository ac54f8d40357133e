#pragma once

#include <QByteArray>
#include <QString>

// Throw-away keys and certificates made with OpenSSL for the tests: a new
// P-256 key and a self-signed certificate for the common name on every call.
namespace testcert {

// A PKCS#12 file (as an employer's A1 certificate comes) with the key and
// certificate, protected by the password. `legacy` protects it with RC2 and
// triple DES, as older systems exported certificates.
void WritePkcs12(const QString& path, const QString& password, const QString& commonName, bool legacy = false);

// A CMS signed message (DER) over the content. `attached` keeps the content
// inside the message, as the bank's receipt does; otherwise it is detached.
QByteArray SignMessage(const QByteArray& content, const QString& commonName, bool attached = true);

}  // namespace testcert
