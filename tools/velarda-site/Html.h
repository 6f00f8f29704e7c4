#pragma once
// A page's markup built piece by piece. Tags, attribute names and fixed
// markup come only from string literals of this program; every text and
// attribute value goes through escaping, and a text's line breaks become
// <br>. Nothing is substituted afterwards, so a posted "%1" or "<b>" stays
// the text it was.

#include <QString>
#include <initializer_list>
#include <utility>

namespace site {

class Html {
public:
    using Atributos = std::initializer_list<std::pair<const char *, QString>>;

    Html &abre(const char *tag, Atributos atributos = {});
    Html &fecha(const char *tag);
    Html &texto(const QString &t);
    // <tag ...>text</tag>
    Html &el(const char *tag, const QString &t, Atributos atributos = {});
    // The program's own markup, never data.
    Html &fixo(const char *marcacao);
    Html &junta(const Html &outro);
    bool vazio() const { return m_s.isEmpty(); }
    const QString &str() const { return m_s; }

    static QString escapa(const QString &t);

private:
    QString m_s;
};

}  // namespace site
