#pragma once

#include "platform/core/Currency.h"
#include "platform/report/Documento.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

namespace relatorio {

// What an element sees while its band is laid out.
struct Contexto {
    std::function<QVariant(const QString &)> valor; // a field of the band's current row
};

// Something drawn on a band. Positions and sizes are millimetres from the
// band's top-left corner. Elements keep what a before-print hook changes.
class Elemento
{
public:
    virtual ~Elemento() = default;
    QString nome;
    QRectF ret;
    bool visivel = true;
    QColor cor = Qt::black;

    // Appends the element's primitives, at band positions, to `saida`.
    virtual void monta(const Contexto &ctx, QList<Primitiva> &saida) = 0;
};

// A label, a data field, a memo or a page number.
class Texto : public Elemento
{
public:
    QString texto;                     // fixed text (label, memo)
    QString campo;                     // field of the current row, when set
    std::function<QVariant()> expressao; // computed value, when set (wins over `campo`)
    QString mascara;                   // number or date mask of the value
    QFont fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    QColor fundo;                      // invalid = transparent
    double rotacao = 0;                // degrees counter-clockwise (labels only)
    bool quebraLinhas = false;         // memo: wraps, grows, may break across pages
    bool numeracao = false;            // "%1" page and "%2" page count; "%3" and "%4" the same in two digits at least

    Texto();
    Texto &negrito(bool sim = true) { fonte.setBold(sim); return *this; }
    Texto &tamanho(double pontos) { fonte.setPointSizeF(pontos); return *this; }
    Texto &familia(const QString &f);
    Texto &alinha(Qt::Alignment a) { alinhamento = a; return *this; }
    Texto &chamado(const QString &n) { nome = n; return *this; }

    // The text that would print now.
    virtual QString textoAtual(const Contexto &ctx) const;
    void monta(const Contexto &ctx, QList<Primitiva> &saida) override;

private:
    // `fonte` as drawn (installed family, no hinting), made again only when
    // `fonte` changes: every text this element lays out shares one font.
    const Primitiva::Fonte &fonteDesenho();
    QFont m_origem;
    Primitiva::Fonte m_desenho;
};

// A running sum, count or average over the printed rows of its scope: the
// group whose band holds it, the page, or the whole report. The value is an
// exact Currency; non-numeric values are skipped by sums and averages.
class Total : public Texto
{
public:
    enum class Operacao { Soma, Contagem, Media };
    enum class Escopo { Automatico, Grupo, Pagina, Relatorio };
    Operacao operacao = Operacao::Soma;
    Escopo escopo = Escopo::Automatico;

    void zera() { m_soma = Currency(); m_quantidade = 0; m_numericos = 0; }
    void acumula(const QVariant &v);
    Currency resultado() const;
    QString textoAtual(const Contexto &ctx) const override;

private:
    friend class Montagem;
    Currency m_soma;
    int m_quantidade = 0;
    int m_numericos = 0;
    int m_nivelGrupo = -1; // set when the report starts
};

class Imagem : public Elemento
{
public:
    QImage imagem;
    ModoImagem modo = ModoImagem::Escala;
    bool marcaDagua = false;  // drawn faint, under whatever else is on the band
    void monta(const Contexto &ctx, QList<Primitiva> &saida) override;
};

// A straight line from the top-left to the bottom-right corner of its frame
// (a frame of height 0 is a horizontal line, of width 0 a vertical one).
class Linha : public Elemento
{
public:
    double espessura = 0.2; // mm
    void monta(const Contexto &ctx, QList<Primitiva> &saida) override;
};

class Retangulo : public Elemento
{
public:
    double espessura = 0.2; // mm; 0 = no border
    QColor fundo;           // invalid = not filled
    void monta(const Contexto &ctx, QList<Primitiva> &saida) override;
};

enum class TipoCodigo { Code128, Code39, EAN13, ITF };

// A linear bar code. A value the symbology cannot carry prints nothing (and a
// warning is logged once per text): EAN-13 takes 12 digits (the check digit is
// added) or 13 with the right check digit; ITF an even count of digits; Code 39
// upper-case letters, digits and - . $ / + % and blank; Code 128 any ASCII text,
// runs of digits packed in pairs.
class CodigoBarras : public Elemento
{
public:
    TipoCodigo tipo = TipoCodigo::Code128;
    QString texto;
    QString campo;
    bool mostraTexto = false; // the text under the bars
    QFont fonte;

    CodigoBarras();
    void monta(const Contexto &ctx, QList<Primitiva> &saida) override;
};

class CodigoQR : public Elemento
{
public:
    enum class Nivel { L, M, Q, H };
    QString texto;
    QString campo;
    Nivel nivel = Nivel::M;
    void monta(const Contexto &ctx, QList<Primitiva> &saida) override;
};

} // namespace relatorio
