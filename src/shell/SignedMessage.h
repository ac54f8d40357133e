#pragma once

#include <QByteArray>
#include <QString>

// Verifies the signed message of the bank's protocol receipt: a CMS (PKCS#7)
// signed-data structure that carries its content (not detached), given as
// base64 text (with or without line breaks or PEM armour) or as DER bytes.
//
// Only the signature is checked, against the signer certificate the message
// carries; the certificate itself is not validated against any authority and
// the content is not compared with anything. On any failure the answer is
// false and the conversion error slot holds "0491"; on success the slot is
// clear.
//
// `signedContent`, when given, receives the signed content only when the
// signature is valid; it is left untouched otherwise, so that content that
// failed verification can never travel further.
bool SignatureValid(const QByteArray& signedMessage, QByteArray* signedContent = nullptr);
bool SignatureValid(const QString& signedMessage, QByteArray* signedContent = nullptr);
