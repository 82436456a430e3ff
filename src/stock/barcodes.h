#pragma once

// The barcodes of the articles: which texts are codes, and attaching a code to an article.

#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;

// The code as a scanner or a person gives it, without the blanks around it.
QString barcodeText(const QString& typed);

// Why code cannot be a barcode, or nothing when it can. A code of 13, 8 or 12 digits is an EAN-13,
// EAN-8 or UPC-A code and needs the right check digit; any other code is 1 to 32 printable ASCII
// characters.
std::optional<QString> barcodeProblem(const QString& code);

// Why the code cannot go to a new article: a wrong code, a code an article carries already (naming
// that article), a failed read. Nothing when it can.
std::optional<QString> barcodeRefusal(ShopDatabase& db, const QString& code);

// Attaches the code to the article: the message that refuses it (a wrong code, a code another
// article carries, naming that article, a failed booking), or nothing when it is attached. A code
// the article carries already is left as it is.
std::optional<QString> attachBarcode(ShopDatabase& db, const QString& code, qint64 articleId);

} // namespace tavrin
