// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/rules_text.h"

#include <QFile>
#include <QStringList>

namespace parlino::app {

// Cuts one section out of a Markdown text: the "## " line with the wanted title opens it and the
// next "## " line closes it. RulesText applies this to the README.
QString MarkdownSection(const QString& markdown, const QString& heading) {
    const QStringList lines = markdown.split('\n');
    QStringList out;
    bool inside = false;
    for (const QString& line : lines) {
        if (line.startsWith("## ")) {
            // A "### " line lacks this prefix, so subsections stay in.
            if (inside) break;
            inside = line.mid(3).trimmed() == heading;
        }
        if (inside) out << line;
    }
    return out.join('\n').trimmed();
}

QString RulesText() {
    QFile readme(":/parlino/README.md");
    if (!readme.open(QIODevice::ReadOnly)) return "The rules are in the README.";
    return MarkdownSection(QString::fromUtf8(readme.readAll()), "The rules");
}

}  // namespace parlino::app
