#include "session/bridge.h"

namespace session {

win::Library& Bridge::library()
{
    if (!library_)
        library_ = std::make_unique<win::Library>(BridgePath);
    return *library_;
}

QString bridgeUnusableText() { return QStringLiteral("ホスト接続ライブラリを使えません。\n") + BridgePath; }

QString describe(const QString& what, const win::RuntimeError& e)
{
    return what + u'\n' + QStringLiteral("(エラー %1: %2)").arg(e.number()).arg(e.text());
}

}  // namespace session
