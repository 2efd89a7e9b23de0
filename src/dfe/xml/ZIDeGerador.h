#pragma once

#include "dfe/xml/ZIDeXmlTipos.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

// The text with & < > and the double quote written as entities, for values
// placed into hand-built XML text (element text and double-quoted attributes).
QString EscaparTextoXml(const QString &texto);

// Options of the text generator. The nesting level is kept here, so it stays
// where the last call left it.
class TGeradorOpcoes
{
public:
    QChar DecimalChar = QLatin1Char('.');
    bool SomenteValidar = false;
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // What replaces a line break inside field text; empty removes them.
    QString QuebraLinha;

    int NivelIdentacao() const { return m_nivel; }
    void setNivelIdentacao(int v) { m_nivel = v; }

private:
    int m_nivel = 0;
};

// Accents removed (as the writer base does), XML special characters escaped
// (& < > " '), spaces collapsed, line breaks replaced by `QuebraLinha`, trimmed.
QString FiltrarTextoGerador(bool RetirarEspacos, const QString &texto, bool RetirarAcentos = true,
                            bool SubstituirQuebrasLinha = true, const QString &QuebraLinha = QString());

// The older XML generator: appends text group by group and field by field,
// with the typed formatting and the length checks of the writer base. Value
// problems become alerts; nothing raises. Groups are not checked for balance.
class TGerador
{
public:
    TGerador() = default;
    TGerador(const TGerador &) = delete;
    TGerador &operator=(const TGerador &) = delete;

    // TAG: the group name, optionally with attributes; a leading "/" closes it.
    void GerarGrupo(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    // Ocorrencia: 1 required, 0 optional, negative skip.
    void GerarCampo(TTipoValorXml Tipo, const QString &ID, const QString &TAG, int Min, int Max, int Ocorrencia,
                    const QVariant &Valor, const QString &Descricao = QString(), bool ParseTextoXML = true,
                    const QString &Atributo = QString());
    // Appends a pre-built fragment unchanged.
    void GerarTexto(const QString &texto) { m_xml += texto; }
    void AdicionarAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);

    QString ArquivoFormatoXML() const { return m_xml; }
    void setArquivoFormatoXML(const QString &v) { m_xml = v; }
    QString ArquivoFormatoTXT() const { return m_txt; }
    void setArquivoFormatoTXT(const QString &v) { m_txt = v; }
    QStringList &LayoutArquivoTXT() { return m_layout; }
    QStringList &ListaDeAlertas() { return m_alertas; }
    const QStringList &ListaDeAlertas() const { return m_alertas; }
    TGeradorOpcoes &Opcoes() { return m_opcoes; }
    const TGeradorOpcoes &Opcoes() const { return m_opcoes; }
    QString Prefixo() const { return m_prefixo; }
    void setPrefixo(const QString &v) { m_prefixo = v; }
    QString IDNivel() const { return m_idNivel; }
    // The opening texts of the groups now open, each as "<" + group text + ">".
    QString TagNivel() const { return m_tagNivel; }
    // Lists written between pipes ("|Reference URI|SignatureMethod|"): a group whose
    // text begins with an item keeps TagNivel unchanged / is written one level lower.
    QString GruposSemNivel() const { return m_semNivel; }
    void setGruposSemNivel(const QString &v) { m_semNivel = v; }
    QString GruposSemIdentacao() const { return m_semIdentacao; }
    void setGruposSemIdentacao(const QString &v) { m_semIdentacao = v; }

private:
    QString Espacos() const;
    void SubstituirTXT(const QString &nome, const QString &conteudo);

    QString m_xml;
    QString m_txt;
    QStringList m_layout;
    QStringList m_alertas;
    TGeradorOpcoes m_opcoes;
    QString m_prefixo;
    QString m_idNivel;
    QString m_tagNivel;
    QString m_semNivel;
    QString m_semIdentacao;
};
