// The signature check of a package: the verifier's code becomes the reason the user
// reads, and a valid signature must also name the version the manifest offers.
#include "update/updateservice.h"

#include "base/logger.h"
#include "update/minisign.h"
#include "update/update_sig.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vorpix {

namespace {

constexpr char kPublicKeyOverride[] = "VORPIX_UPDATE_PUBKEY";

// The product's update-signing key: the whole two-line minisign public-key file in
// base64. Its secret counterpart signs the released packages and never enters the
// source tree.
constexpr char kBuiltInPublicKey[] =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMkE4Qzk3NkU1QjI3REZFRgpSV1R2M3lkYmJwZU1La0Q1QU5DckVFeHMvVWIx"
    "bS9rNUovMEtpNEJEVVlXaXh4aDN3YThtbFQ2QQo=";

QString withoutLeadingV(const QString &version)
{
    return version.startsWith(u'v') || version.startsWith(u'V') ? version.mid(1) : version;
}

// The trusted comment is signed with the package; it must say which version and which
// file the signature was made for ("file:<name> version:<version>", in any order,
// separated by blanks or tabs). Without the version, a signature of an older package
// could be offered under a newer version; without the file, a signature of another
// file of this version (the portable archive) could be offered for the installer,
// which the program then runs.
struct SignedFor {
    QString file;
    QString version;
};

SignedFor signedFor(const QByteArray &trustedComment)
{
    SignedFor out;
    for (const QString &token :
         QString::fromUtf8(trustedComment).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1String("file:")))
            out.file = token.mid(5);
        else if (token.startsWith(QLatin1String("version:")))
            out.version = token.mid(8);
    }
    return out;
}

} // namespace

QString UpdateService::builtInPublicKey()
{
    return QString::fromLatin1(kBuiltInPublicKey);
}

QString UpdateService::updatePublicKey()
{
    const QString override = qEnvironmentVariable(kPublicKeyOverride);
    if (developmentOverridesAllowed() && !override.isEmpty())
        return override;
    return builtInPublicKey();
}

QString UpdateService::verifySignature(const QString &path, const QString &signatureBase64,
                                       const QString &publicKeyBase64, const QString &version)
{
    const QString trimmed = signatureBase64.trimmed();
    // Characters outside the base64 alphabet are skipped.
    const QByteArray signatureText = QByteArray::fromBase64(trimmed.toLatin1());
    if (trimmed.isEmpty() || signatureText.isEmpty())
        return tr("更新清单缺少安装包签名，已拒绝安装，请到官网手动下载");
    const QByteArray keyText = QByteArray::fromBase64(publicKeyBase64.toLatin1());
    const QByteArray filePath = QFileInfo(path).absoluteFilePath().toUtf8();
    const int rc = rt_update_verify_file(keyText.constData(), signatureText.constData(), filePath.constData());
    switch (rc) {
    case 0:
        break;
    case 1:
        return tr("安装包签名校验失败，已拒绝安装");
    case 3:
        return tr("更新清单里的安装包签名格式不对，已拒绝安装");
    case 4:
        return tr("安装包签名不是官方密钥签的，已拒绝安装");
    case 5:
        return tr("读取安装包失败，无法校验签名");
    default:
        qCWarning(vpService) << "Update signature verifier error, rc =" << rc;
        return tr("签名校验出错（%1），已拒绝安装").arg(rc);
    }
    const std::optional<minisign::SignatureFile> signature = minisign::parseSignatureFile(signatureText);
    const QByteArray comment = signature ? signature->trustedComment : QByteArray();
    const SignedFor made = signedFor(comment);
    const QString expectedFile = packageFileName_(version);
    if (made.version.isEmpty() || withoutLeadingV(made.version) != withoutLeadingV(version)) {
        qCWarning(vpService).noquote()
            << QStringLiteral("Update signature names another version · expected %1 · trusted comment: %2")
                   .arg(version, QString::fromUtf8(comment));
        return tr("安装包签名不是为版本 %1 签发的，已拒绝安装").arg(version);
    }
    if (made.file != expectedFile) {
        qCWarning(vpService).noquote()
            << QStringLiteral("Update signature names another file · expected %1 · trusted comment: %2")
                   .arg(expectedFile, QString::fromUtf8(comment));
        const QString named = made.file.isEmpty() ? tr("未注明") : made.file.left(120);
        return tr("安装包签名是为另一个文件（%1）签发的，不是这个安装包，已拒绝安装").arg(named);
    }
    return {};
}

} // namespace vorpix
