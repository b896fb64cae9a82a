/*
 * Turns a password into a self-describing stored text and checks a password against one.
 * hashPassword draws a salt, derives the hash and joins scheme, iterations, salt and hash with
 * '$'. verifyPassword splits that text, derives again with the stored salt and iteration count,
 * and compares the results, so changing the default count leaves older stored forms valid.
 */
#include "platform/system/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace pv::system {

namespace {

constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// Above this a stored form would make each login hang: refuse it.
constexpr int MaxIterations = 10000000;
const QLatin1String Scheme("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int bytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(bytes));
}

bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all bytes instead of stopping at the first difference, so the
    // time taken does not show where the mismatch lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString& password, int iterations)
{
    if (iterations < 1)
        iterations = DefaultPasswordIterations;
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // Filled as four 32-bit words, so SaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    const QByteArray hash = derive(password, salt, iterations, HashBytes);
    return Scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() < 16)
        return false;
    // The length to derive comes from the stored hash, so hashes of another length, from 16 bytes
    // up, still verify.
    return equalConstantTime(derive(password, salt.decoded, iterations, int(hash.decoded.size())), hash.decoded);
}

} // namespace pv::system
