/*
 * Encrypts short texts under a shared key and detects any change to them. SealText encrypts with a
 * keystream made from HMAC-SHA256, appends a tag, and writes the prefix followed by base64 of
 * nonce, cipher and tag. UnsealText takes these apart by their fixed sizes, checks the tag and
 * only then decrypts, giving nullopt on any failure.
 */
#include "platform/system/SealedText.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

namespace pv::system {

namespace {

const QString Prefix = QStringLiteral("pvseal1:");
constexpr int NonceSize = 16;
constexpr int TagSize = 32;
constexpr int MinKeySize = 32;

QByteArray hmac(const QByteArray& key, const QByteArray& data)
{
    // Qt takes the message first and the key second, the reverse of this function's own order.
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// The message's two keys, one for the keystream and one for the tag.
QByteArray encryptionKey(const QByteArray& key) { return hmac(key, QByteArrayLiteral("pvseal1 encryption")); }
QByteArray tagKey(const QByteArray& key) { return hmac(key, QByteArrayLiteral("pvseal1 authentication")); }

// XOR undoes itself, so the same call encrypts and decrypts. Each 32-byte block has its own stream
// from nonce and counter: 40 bytes use all of block 0 and 8 bytes of block 1.
QByteArray xorKeystream(const QByteArray& key, const QByteArray& nonce, const QByteArray& data)
{
    const QByteArray k = encryptionKey(key);
    QByteArray out = data;
    for (int block = 0; block * 32 < out.size(); ++block) {
        char counter[4];
        qToBigEndian<quint32>(quint32(block), counter);
        const QByteArray stream = hmac(k, nonce + QByteArray(counter, 4));
        for (int i = 0; i < 32 && block * 32 + i < out.size(); ++i)
            out[block * 32 + i] = char(out[block * 32 + i] ^ stream[i]);
    }
    return out;
}

// The tag covers the prefix and nonce as well as the cipher, so altering any of them makes
// unsealing fail.
QByteArray tagOf(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipher)
{
    return hmac(tagKey(key), Prefix.toLatin1() + nonce + cipher);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray SealKeyFromText(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Bad base64 and a key that is too short both give an empty array, which UnsealText then
    // refuses.
    if (!decoded || decoded.decoded.size() < MinKeySize)
        return {};
    return decoded.decoded;
}

QString NewSealKeyText()
{
    QByteArray key(MinKeySize, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), MinKeySize / 4);
    return QString::fromLatin1(key.toBase64());
}

bool IsSealedText(const QString& text) { return text.startsWith(Prefix); }

QString SealText(const QString& plain, const QByteArray& key)
{
    QByteArray nonce(NonceSize, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), NonceSize / 4);
    const QByteArray cipher = xorKeystream(key, nonce, plain.toUtf8());
    const QByteArray all = nonce + cipher + tagOf(key, nonce, cipher);
    return Prefix + QString::fromLatin1(all.toBase64());
}

std::optional<QString> UnsealText(const QString& sealed, const QByteArray& key)
{
    if (!IsSealedText(sealed) || key.size() < MinKeySize)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(sealed.mid(Prefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The smallest valid content is 16 + 32 = 48 bytes, a sealed empty text.
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray& all = decoded.decoded;
    const QByteArray nonce = all.left(NonceSize);
    const QByteArray cipher = all.mid(NonceSize, all.size() - NonceSize - TagSize);
    if (!sameBytes(all.right(TagSize), tagOf(key, nonce, cipher)))
        return std::nullopt;
    return QString::fromUtf8(xorKeystream(key, nonce, cipher));
}

} // namespace pv::system
