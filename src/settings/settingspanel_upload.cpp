// The upload card: S3-compatible storage settings and the live link preview. The
// secret key is never shown: the field holds a mask while one is stored, and only a
// typed (or cleared) field is written.
#include "settings/settingspanel.h"

#include "capture/output/s3uploader.h"
#include "settings/settingsui.h"
#include "widgets/formrow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vorpix {

QFrame *SettingsPanel::buildUploadCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(tr("分享 · 上传"), &body);
    m_s3Enabled = new QCheckBox(tr("启用上传到 S3 兼容存储"));
    m_s3Enabled->setAccessibleName(QStringLiteral("upload-enabled"));
    body->addWidget(settingsui::makeCheckRow(
        m_s3Enabled, tr("支持 AWS S3 / Cloudflare R2 / MinIO / 阿里云 OSS 等。图片会发到你自己的存储，Vorpix 不经手、也不保存任何"
                        "副本。")));

    m_s3Panel = new QWidget;
    auto *grid = new QGridLayout(m_s3Panel);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setColumnMinimumWidth(0, ui::FormRow::textColumnWidth());
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    int row = 0;
    auto addGridRow = [grid, &row](const QString &label, QWidget *control, const QString &hint) {
        auto *l = new QLabel(label);
        l->setObjectName(QStringLiteral("FormLabel"));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        if (hint.isEmpty()) {
            grid->addWidget(control, row, 1);
        } else {
            auto *cell = new QWidget;
            auto *cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(2);
            cellLayout->addWidget(control);
            auto *h = new QLabel(hint);
            h->setObjectName(QStringLiteral("HintLabel"));
            h->setWordWrap(true);
            cellLayout->addWidget(h);
            grid->addWidget(cell, row, 1);
        }
        ++row;
    };
    auto field = [](const char *accessible, const QString &placeholder = {}) {
        auto *e = new QLineEdit;
        e->setAccessibleName(QLatin1String(accessible));
        e->setPlaceholderText(placeholder);
        return e;
    };
    m_s3Endpoint = field("upload-endpoint", QStringLiteral("s3.us-east-1.amazonaws.com"));
    m_s3Endpoint->setMinimumWidth(340);
    addGridRow(QStringLiteral("Endpoint"), m_s3Endpoint, tr("只填域名，不要带 https:// 和桶名"));
    m_s3Bucket = field("upload-bucket");
    addGridRow(QStringLiteral("Bucket"), m_s3Bucket, QString());
    m_s3Region = field("upload-region", QStringLiteral("us-east-1"));
    addGridRow(QStringLiteral("Region"), m_s3Region, tr("Cloudflare R2 填 auto；区域填错会报「桶不存在」"));
    m_s3AccessKey = field("upload-access-key");
    addGridRow(QStringLiteral("Access Key"), m_s3AccessKey, QString());
    m_s3Secret = field("upload-secret-key");
    m_s3Secret->setEchoMode(QLineEdit::Password);
    addGridRow(QStringLiteral("Secret Key"), m_s3Secret, tr("加密后存在本机（密钥在你的配置目录里），不写进 config.ini"));
    m_s3Prefix = field("upload-prefix", QStringLiteral("shots/"));
    addGridRow(tr("路径前缀"), m_s3Prefix, tr("可空。写不写斜杠都行"));
    m_s3PublicBase = field("upload-public-base-url", QStringLiteral("https://img.example.com"));
    addGridRow(tr("公开域名"), m_s3PublicBase, tr("留空则用 endpoint 拼链接 —— 那样会暴露桶名"));
    m_s3PathStyle = new QCheckBox(tr("Path-style 寻址（MinIO 等自建服务需要）"));
    m_s3PathStyle->setAccessibleName(QStringLiteral("upload-path-style"));
    grid->addWidget(m_s3PathStyle, row++, 1, 1, 2);
    m_s3Https = new QCheckBox(tr("使用 HTTPS"));
    m_s3Https->setAccessibleName(QStringLiteral("upload-https"));
    m_s3Https->setToolTip(tr("公网存储必须勾上。只有本地 / 内网自建服务（如 127.0.0.1:9000 的 MinIO）才关掉 —— 关掉意味着密钥和"
                             "图片明文上网。"));
    grid->addWidget(m_s3Https, row++, 1, 1, 2);
    m_s3Preview = new QLabel;
    m_s3Preview->setObjectName(QStringLiteral("HintLabel"));
    m_s3Preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_s3Preview, row++, 1, 1, 2);
    m_s3Panel->setVisible(false);
    body->addWidget(m_s3Panel);

    for (QLineEdit *e : {m_s3Endpoint, m_s3Bucket, m_s3Prefix, m_s3PublicBase})
        connect(e, &QLineEdit::textChanged, this, &SettingsPanel::refreshS3Preview);
    connect(m_s3PathStyle, &QCheckBox::toggled, this, &SettingsPanel::refreshS3Preview);
    connect(m_s3Https, &QCheckBox::toggled, this, &SettingsPanel::refreshS3Preview);
    connect(m_s3Enabled, &QCheckBox::toggled, this, [this](bool on) {
        m_s3Panel->setVisible(on);
        refreshFlowSummary();
    });
    // Only a secret the user entered (typed, pasted, set by a screen reader, or
    // cleared) replaces the stored one; loading the mask resets the mark.
    connect(m_s3Secret, &QLineEdit::textChanged, this, [this] { m_s3SecretEdited = true; });
    return card;
}

void SettingsPanel::refreshS3Preview()
{
    if (!m_s3Preview)
        return;
    S3Config config;
    config.endpoint = m_s3Endpoint->text().trimmed();
    config.bucket = m_s3Bucket->text().trimmed();
    config.prefix = m_s3Prefix->text().trimmed();
    config.publicBaseUrl = m_s3PublicBase->text().trimmed();
    config.pathStyle = m_s3PathStyle->isChecked();
    config.useHttps = m_s3Https->isChecked();
    if (config.endpoint.isEmpty() || config.bucket.isEmpty()) {
        m_s3Preview->setText(tr("填完 Endpoint 和 Bucket 后这里会显示链接预览"));
        return;
    }
    m_s3Preview->setText(
        tr("链接会长这样：%1").arg(S3Uploader::publicUrlFor(config, QStringLiteral("Vorpix_2026-08-21.png"))));
}

} // namespace vorpix
