#pragma once
// A secret the program must read back (the SMTP password), kept in the
// database sealed rather than in clear. The key is not the program's: it is
// a setting of the computer that sends (an administrator writes it there),
// so neither the database alone nor the program's binary opens it.
//
//   pvseal1:<base64 of nonce (16) | ciphertext | tag (32)>
//
// The text is encrypted with a keystream of HMAC-SHA256 blocks over the
// nonce and a counter, and authenticated with HMAC-SHA256 over the nonce
// and the ciphertext (encrypt, then authenticate); the two keys are derived
// from the setting's key. A fresh random nonce every time.

#include <QByteArray>
#include <QString>

#include <optional>

namespace pv::system {

// A key as the setting holds it: base64 of at least 32 bytes; an empty
// array when the text is not such a key.
QByteArray SealKeyFromText(const QString& text);
// A new key, as text for the setting.
QString NewSealKeyText();

bool IsSealedText(const QString& text);
QString SealText(const QString& plain, const QByteArray& key);
// The plain text; nothing when the text is not sealed, was sealed with
// another key, or was changed.
std::optional<QString> UnsealText(const QString& sealed, const QByteArray& key);

} // namespace pv::system
