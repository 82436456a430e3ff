#include "pieces.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
// A product of two typed decimals is whole when it is within this share of itself of a whole
// number; a true fraction of a piece (1.5 × 1) is far beyond it.
constexpr double kRelativeTolerance = 1e-9;
} // namespace

double wholePieces(double pieces)
{
    return std::round(pieces);
}

PiecesCheck checkPieces(double pieces)
{
    if (!std::isfinite(pieces) || std::abs(pieces) > kMostPieces)
        return PiecesCheck::TooMany;
    if (std::abs(pieces - wholePieces(pieces)) > kRelativeTolerance * std::max(1.0, std::abs(pieces)))
        return PiecesCheck::NotWhole;
    return PiecesCheck::Whole;
}

QString piecesMessage(PiecesCheck check)
{
    switch (check) {
    case PiecesCheck::NotWhole:
        return u"数量 × 规格必须是整件数，请重新输入数量或选择规格！"_s;
    case PiecesCheck::TooMany:
        return u"数量超出范围，一次最多1000000000件，请重新输入！"_s;
    case PiecesCheck::Whole:
        break;
    }
    return {};
}

} // namespace tavrin
