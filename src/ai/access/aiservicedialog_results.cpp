// The service dialog's two requests (the model list and the one-message test) and how
// every result is shown: the summary under the model box, the test banner, and the
// diagnosis of each verification error with its fix-its.

#include "ai/access/aiformkit.h"
#include "ai/access/aiservicedialog.h"
#include "ai/access/providerpicker.h"
#include "widgets/banner.h"
#include "widgets/button.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QUrl>

namespace vorpix::aiaccess {

namespace {

// Below 1000 the value stays in whole milliseconds; from 1000 up it becomes seconds with one
// decimal, so 999 gives "999 ms", 1000 gives "1.0 s" and 2340 gives "2.3 s".
QString latencyText(unsigned ms)
{
    if (ms < 1000)
        return QCoreApplication::translate("QObject", "%1 ms").arg(ms);
    return QCoreApplication::translate("QObject", "%1 s").arg(QString::number(ms / 1000.0, 'f', 1));
}

// Escapes nothing: the caller must already have escaped every outside part of the string. The
// leading tag also lets a QLabel in its default AutoText format recognise the text as rich.
QString rich(const QString &s)
{
    return QStringLiteral("<span>%1</span>").arg(s);
}

// Escapes its argument itself, so pass raw text; text escaped beforehand would show its entities
// literally.
QString mono(const QString &s)
{
    return QStringLiteral("<span style=\"font-family:%1\">%2</span>").arg(QLatin1String(kMonoFamily), s.toHtmlEscaped());
}

// Qt matches style sheet selectors when a widget is polished, so a changed object name shows its
// new look only after this unpolish and polish round.
void restyle(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

} // namespace

void AiServiceDialog::onFetch()
{
    clearOutcome();
    setBusy(true, false);
    // The profile and key are taken from the form when the request starts. The callback ends the
    // busy state before presenting, so whatever the presentation shows or enables is not set
    // against a request still marked as running.
    m_tester->fetch(draft(), effectiveKey(), [this](const aiprofile::VerifyResult &result) {
        setBusy(false, false);
        presentFetch(result);
    });
}

void AiServiceDialog::onTest()
{
    clearOutcome();
    setBusy(false, true);
    m_tester->test(draft(), effectiveKey(), [this](const TestOutcome &outcome) {
        setBusy(false, false);
        presentTest(outcome);
    });
}

void AiServiceDialog::showModelStatus(const QString &text, bool ok)
{
    m_modelStatus->setObjectName(ok ? QStringLiteral("AiFieldOk") : QStringLiteral("AiFieldWarn"));
    m_modelStatus->setText(text);
    restyle(m_modelStatus);
    m_modelStatus->show();
}

// A failed result leaves the limits learned from an earlier list untouched; a successful one
// replaces them completely, so no model keeps numbers from a previous endpoint.
void AiServiceDialog::presentFetch(const aiprofile::VerifyResult &result)
{
    if (!result.ok) {
        presentVerifyError(result.error);
        return;
    }
    const aiprofile::VerifyOk &ok = *result.ok;
    m_modelLimits.clear();
    for (const auto &[id, limits] : ok.modelLimits)
        m_modelLimits.insert(id, limits);
    // Read before the list is refilled, so it tells whether the user had a model in the box, not
    // what the refill may have left there.
    const bool noneChosen = m_model->currentText().trimmed().isEmpty();
    refreshModelChoices(ok.models, true);
    // The first match wins, with warnings ahead of the success lines: if the chosen model is
    // missing from the list and 3 entries were dropped, only the missing model is reported. tr()
    // fills %n from its count argument, which leaves %1 and %2 for the arg() calls.
    if (ok.models.isEmpty())
        showModelStatus(tr("⚠ 端点返回了空清单，仍可从建议里选或直接输入"), false);
    else if (!ok.modelInList && !noneChosen)
        showModelStatus(tr("⚠ 端点清单里没有「%1」（清单不一定全），要换一个吗？").arg(m_model->currentText().trimmed()), false);
    else if (ok.named > 0)
        showModelStatus(tr("⚠ 端点列出了 %1 个模型名，超出一份清单能列的数量：这里只列出前 %n 个，其余的可直接输入", nullptr,
                           int(ok.models.size()))
                            .arg(ok.named),
                        false);
    else if (ok.dropped > 0)
        showModelStatus(tr("✓ 发现 %n 个可对话模型（已滤掉 %1 个向量 / 重排 / 语音等）· 往返 %2", nullptr, int(ok.models.size()))
                            .arg(ok.dropped)
                            .arg(latencyText(ok.latencyMs)),
                        true);
    else
        showModelStatus(tr("✓ 发现 %n 个可对话模型 · 往返 %1", nullptr, int(ok.models.size())).arg(latencyText(ok.latencyMs)),
                        true);
    refreshLimits();
}

// Goes from the most to the least specific explanation. A failed list request gets its own
// diagnosis; a list that succeeded shows that address and key work, which narrows the blame to the
// model; without a list result only the chat error is left to show.
void AiServiceDialog::presentTest(const TestOutcome &outcome)
{
    if (outcome.ok) {
        const QString reply = outcome.reply.isEmpty() ? tr("（空）") : outcome.reply;
        showResult(0, tr("✓ 可以使用 · %1 · %2").arg(latencyText(unsigned(outcome.latencyMs)), outcome.model),
                   rich(tr("模型回复：%1").arg(reply.toHtmlEscaped())), QString(), {});
        return;
    }
    // Keeps the first line, at most 200 characters of it, so a long multi-line error body cannot
    // flood the banner.
    const QString detail = outcome.chatError.section(u'\n', 0, 0).left(200);
    if (outcome.fetch && !outcome.fetch->ok) {
        presentVerifyError(outcome.fetch->error);
        return;
    }
    if (outcome.fetch) {
        const aiprofile::VerifyOk &ok = *outcome.fetch->ok;
        if (!ok.models.isEmpty() && !ok.modelInList)
            showModelStatus(tr("⚠ 端点清单里没有「%1」（清单不一定全），要换一个吗？").arg(outcome.model), false);
        const QString causes = QStringLiteral("<ul style=\"margin:4px 0 0 -20px\"><li>%1</li><li>%2</li><li>%3</li></ul>")
                                   .arg(tr("模型名大小写、日期后缀不对"), tr("中转站列了这个模型，但没接上游"),
                                        tr("这把密钥没开通该模型，或余额 / 额度用完"));
        showResult(2, tr("✗ 地址和密钥没问题，但这个模型调用失败"), rich(tr("端点原话：%1").arg(mono(detail)) + causes),
                   QString(), {});
        return;
    }
    showResult(2, tr("✗ 测试失败"), rich(tr("原因：%1").arg(detail.toHtmlEscaped())), QString(), {});
}

// Errors tied to a form field are shown at that field, the others in the banner. Each case
// returns, so the call after the switch is reached only by a code that no case handles.
void AiServiceDialog::presentVerifyError(const aiprofile::VerifyError &error)
{
    using E = aiprofile::VerifyError;
    // May be null when no preset matches the picker's key, hence the check before each use.
    const aiprofile::Preset *p = aiprofile::Spec::instance().presetByKey(m_picker->presetKey());
    switch (error.code) {
    case E::AuthFailed: {
        setFieldError(m_key, true);
        QString text = tr("✗ 密钥无效或已过期：%1").arg(error.detail.toHtmlEscaped());
        if (p && p->applyUrl)
            text += QStringLiteral(" &nbsp;<a href=\"%1\">%2</a>").arg(p->applyUrl->toHtmlEscaped(), tr("去申请密钥"));
        m_keyError->setText(rich(text));
        m_keyError->show();
        return;
    }
    case E::NotFound: {
        QString body = tr("这个地址上没有模型接口（HTTP 404，或返回的是网页）。实际请求：%1").arg(mono(error.requestedUrl));
        QString fixText;
        std::function<void()> fix;
        if (error.suggestedUrl) {
            body += QStringLiteral("<br>") + tr("这个地址没有版本段，多半应该是 <b>%1</b>").arg(mono(*error.suggestedUrl));
            fixText = tr("改用这个地址");
            // Copied because the fix-it runs on a later click, when the error it came from may no
            // longer exist.
            const QString url = *error.suggestedUrl;
            fix = [this, url] {
                m_endpoint->setText(url);
                // A new host can change whether the stored key still belongs to this service, so
                // the key row is refreshed before the next request.
                refreshKeyRow();
                onFetch();
            };
        } else {
            body += QStringLiteral("<br>") + tr("地址已经带了版本段，问题不在「少 /v1」—— 请对照服务商文档核对路径。");
            // Restoring is offered only when the preset has an address and the field differs from
            // it; otherwise the button would change nothing. Unlike the suggested address, it
            // sends no new request.
            if (p && p->baseUrl && m_endpoint->text().trimmed() != *p->baseUrl) {
                fixText = tr("恢复预置地址");
                const QString url = *p->baseUrl;
                fix = [this, url] {
                    m_endpoint->setText(url);
                    refreshKeyRow();
                    clearOutcome();
                };
            }
        }
        // With the address row hidden there is no visible field to mark or correct, so the
        // explanation goes to the banner without a fix-it.
        if (!baseRowVisible()) {
            showResult(2, tr("✗ 端点不存在"), rich(body), QString(), {});
            return;
        }
        setFieldError(m_endpoint, true);
        m_endpointFix->show(FieldFix::Danger, rich(body));
        if (fix) {
            auto *button = new ui::Button(fixText, ui::Button::Variant::Primary);
            button->setSizeVariant(ui::Button::SizeVariant::Small);
            // Deferred: the fix-it clears the hint that holds this button.
            connect(button, &QPushButton::clicked, this, [this, fix] { QMetaObject::invokeMethod(this, fix, Qt::QueuedConnection); });
            m_endpointFix->addAction(button);
        }
        return;
    }
    case E::Unreachable: {
        const QString host = QUrl(aiEffectiveBaseUrl(draft())).host(QUrl::FullyDecoded);
        const QString advice = error.proxyHint
            ? tr("地址和密钥不一定有错 —— 国内访问这个站点通常需要代理。可以在设置页「网络代理」里配置，点底部「应用」后回来重试。")
            : tr("地址和密钥不一定有错 —— 请检查网络或稍后重试。");
        // The retry requests the model list, also when the error arrived through presentTest().
        showResult(1, tr("⚠ 连不上 %1（超时或无法连接）").arg(host), rich(advice.toHtmlEscaped()), tr("重试"),
                   [this] { onFetch(); });
        return;
    }
    case E::ModelNotFound:
        // The error brings the endpoint's own models, so the box is refilled without another
        // request.
        refreshModelChoices(error.available, true);
        showModelStatus(tr("⚠ 端点不认识当前模型，已为你载入它提供的 %n 个可用模型", nullptr, int(error.available.size())), false);
        return;
    case E::ProtocolMismatch:
        showResult(1, tr("⚠ 这把密钥要求另一种协议"), rich(tr("请换用对应的服务商模板（如「Claude Code 客户端」）。")), QString(),
                   {});
        return;
    case E::MissingExtraField:
        if (error.key == QLatin1String("base_url")) {
            m_endpointError->setText(tr("✗ 这个服务商模板没有预填地址，请先填接口地址"));
            m_endpointError->show();
            setFieldError(m_endpoint, true);
            return;
        }
        showResult(2, tr("✗ 缺少必填配置项"), rich(tr("请先填写该服务商要求的配置项：%1").arg(error.key.toHtmlEscaped())),
                   QString(), {});
        return;
    case E::Malformed:
        showResult(2, tr("✗ 端点返回了预期外的内容"), rich(tr("端点原话：%1").arg(mono(error.detail))), QString(), {});
        return;
    }
    showResult(2, tr("✗ 验证失败，请检查配置"), QString(), QString(), {});
}

// Kinds 0, 1 and 2 mean success, warning and danger; any other value gives an info banner. The
// title is plain text, while the text must be markup with its outside parts escaped. An empty
// action means no button, and actionText is then ignored.
void AiServiceDialog::showResult(int kind, const QString &title, const QString &text, const QString &actionText,
                                 std::function<void()> action)
{
    // deleteLater() waits for the event loop, so the old banner is hidden at once to keep it from
    // showing beside the new one.
    if (m_resultBanner) {
        m_resultBanner->hide();
        m_resultBanner->deleteLater();
    }
    const ui::Banner::Kind bannerKind = kind == 0 ? ui::Banner::Kind::Success
                                        : kind == 1 ? ui::Banner::Kind::Warning
                                        : kind == 2 ? ui::Banner::Kind::Danger
                                                    : ui::Banner::Kind::Info;
    m_resultBanner = new ui::Banner(bannerKind, m_resultArea);
    // Titles carry outside text (a host, a model) and no markup.
    m_resultBanner->titleLabel()->setTextFormat(Qt::PlainText);
    // The banner draws its own mark: the title's leading ✓, ✗ or ⚠ would show it twice.
    static const QRegularExpression mark(QStringLiteral("^[✓✗⚠]\\s*"));
    // Removes one leading mark and the spaces after it: "✗ 测试失败" becomes "测试失败".
    m_resultBanner->setTitle(QString(title).remove(mark));
    // The text is markup whose outside parts (an answer, an address) are escaped.
    m_resultBanner->textLabel()->setTextFormat(Qt::RichText);
    if (!text.isEmpty())
        m_resultBanner->setText(text);
    if (action) {
        auto *button = new ui::Button(actionText, ui::Button::Variant::Default);
        button->setSizeVariant(ui::Button::SizeVariant::Small);
        button->setLeadingIcon(IconFactory::Refresh);
        // Queued so that the click handler has returned before the action runs, since the action
        // may replace the banner that owns the button.
        connect(button, &QPushButton::clicked, this, [this, action] { QMetaObject::invokeMethod(this, action, Qt::QueuedConnection); });
        m_resultBanner->addAction(button);
    }
    m_resultArea->layout()->addWidget(m_resultBanner);
    m_resultArea->show();
}

} // namespace vorpix::aiaccess
