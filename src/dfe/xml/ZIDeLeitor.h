#pragma once

#include "dfe/xml/ZIDeXmlTipos.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Decodes numeric character references and the named entities of XML and of
// HTML's Latin-1 set ("&amp;", "&eacute;", "&#233;", "&#xE9;"); unknown names stay.
QString DecodificarEntidadesXml(const QString &texto);

// The older XML reader: finds tags by text search, without a parser. The caller
// cuts the text into nested groups with ExtrairGrupo (level 1, then 2, ...) and
// reads fields and attributes of the group extracted last.
class TLeitor
{
public:
    static constexpr int NivelMaximo = 10;

    TLeitor();

    QString Arquivo() const { return m_arquivo; }
    void setArquivo(const QString &v) { m_arquivo = v; }
    QString Grupo() const { return m_grupo; }
    void setGrupo(const QString &v) { m_grupo = v; }
    // Decimal fields hold digits only, with the places implied by the type.
    bool FloatIsIntString() const { return m_floatIsIntString; }
    void setFloatIsIntString(bool v) { m_floatIsIntString = v; }
    // The text of level 0 (the whole file) to 10.
    QString Nivel(int nivel) const;

    // Reads the file (UTF-8) into Arquivo; raises ZAZOdAzududiza when it cannot be read.
    bool CarregarArquivo(const QString &nomeArquivo);
    // The Item-th TagInicio group inside the level Nivel - 1 text, tags included;
    // empty when absent (or when Nivel is outside 1..10).
    QString ExtrairGrupo(int Nivel, const QString &TagInicio, const QString &TagFim = QString(), int Item = 1);
    // The typed content of the first TAG element of Grupo (tag names compared
    // without regard to case). With TagLimite, only an element that starts
    // before "<TagLimite>" counts. Unreadable types raise
    // "Tag <TAG> com conteúdo inválido. " + content; bad dates raise too.
    QVariant LerCampo(TTipoValorXml Tipo, const QString &TAG, const QString &TagLimite = QString());
    QVariant LerAtributo(const QString &NomeAtributo, const QString &TAG = QString());

private:
    QString m_arquivo;
    QString m_grupo;
    bool m_floatIsIntString = false;
    QStringList m_niveis;
};
