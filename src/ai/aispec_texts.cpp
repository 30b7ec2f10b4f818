// The Chinese texts of the provider catalogue (aispec/presets.json: preset names,
// groups and hints), listed here so that the translation catalogue holds them;
// aiprofile::presetText() shows them in the interface language. A text added to the
// catalogue file is added here too (the English UI test names one that is missing).
#include "ai/aispec.h"

#include <QCoreApplication>

namespace vorpix::aiprofile {

namespace {

[[maybe_unused]] const char *const kCatalogueTexts[] = {
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "Anthropic / 协议档"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "Anthropic 官方"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "Claude Code 中转（Anthropic 协议）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "填写中转服务给出的接口地址"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "国际"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "Codex 中转（OpenAI 协议）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "国内"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "DeepSeek 深度求索"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "智谱 GLM"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "阿里云百炼（通义千问）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "月之暗面 Kimi"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "硅基流动 SiliconFlow"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "火山方舟（豆包）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "腾讯混元"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "百度千帆"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "阶跃星辰"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "百川智能"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "小米 MiMo"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "OpenAI 官方"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "本地 / 自建"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "Ollama（本机）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "LM Studio（本机）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "vLLM（自建）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "其它 OpenAI 兼容（自定义接口地址）"),
    QT_TRANSLATE_NOOP("vorpix::aiprofile::presets", "填写服务的接口地址，例如 https://example.com/v1"),
};

} // namespace

QString presetText(const QString &text)
{
    return text.isEmpty() ? text : QCoreApplication::translate("vorpix::aiprofile::presets", text.toUtf8().constData());
}

} // namespace vorpix::aiprofile
