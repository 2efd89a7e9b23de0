/*
 * Draws the bands that the transport families' event printouts share, in millimetres, into a
 * report and bands owned by the caller. The page is prepared first; a layout then passes each band
 * with its width and a struct of ready-formatted texts. Nothing is kept between calls, and the
 * elements get names so that they can be looked up by name afterwards.
 */
#include "dfe/print/ZIDeEventoRL.h"

#include <QColor>

namespace ZIDeEventoRL {

using relatorio::Banda;
using relatorio::Texto;

namespace {

// Converts design pixels at 96 per inch: U(73) is 73 * 25.4 / 96, about 19.3 mm.
constexpr auto U = &Px;
constexpr double kAlturaCampo = TDFeReportFortes::kAlturaCaixaEvento;
constexpr auto Campo = &TDFeReportFortes::CaixaEvento;

} // namespace

void PrepararPagina(relatorio::Relatorio &r, relatorio::FonteDados *fonte)
{
    constexpr double margem = 7; // mm
    r.papel = relatorio::Papel::A4();
    r.margens = {margem, margem, margem, margem};
    r.setFonte(fonte);
}

// Any value other than taProducao prints as homologation.
QString Ambiente(TZIDeTipoAmbiente a) { return TDFeReportFortes::AmbienteEvento(a == TZIDeTipoAmbiente::taProducao); }

void BandaTitulo(Banda &t, double W, const QStringList &linhas)
{
    t.altura = U(73);
    // The frame stops 1.5 mm short of the band's bottom, at about 17.8 mm, which still encloses
    // the last line ending at 17 mm.
    t.retangulo(QRectF(0, 0, W, U(73) - 1.5));
    // value() gives an empty string for a missing index, so a list shorter than three leaves blank
    // lines instead of failing.
    Texto &titulo = t.rotulo(QRectF(0, 2, W, 6), linhas.value(0));
    titulo.tamanho(12).negrito().alinha(Qt::AlignCenter);
    titulo.nome = QStringLiteral("rllTituloEvento");
    Texto &l1 = t.rotulo(QRectF(0, 9, W, 4), linhas.value(1));
    l1.tamanho(8).alinha(Qt::AlignCenter);
    l1.nome = QStringLiteral("rllLinha1");
    Texto &l2 = t.rotulo(QRectF(0, 13, W, 4), linhas.value(2));
    l2.tamanho(8).alinha(Qt::AlignCenter);
    l2.nome = QStringLiteral("rllLinha2");
}

// The height is set even on hidden bands; the drawing functions for the document and party bands
// leave it to this call.
void BandasDoDocumento(std::initializer_list<Banda *> bandas, double altura, bool comDocumento)
{
    for (Banda *b : bandas) {
        b->altura = altura;
        b->visivel = comDocumento;
    }
}

void BandaDocumento(Banda &d, double W, const TDocumentoEvento &v)
{
    TDFeReportFortes::CabecalhoEvento(d, W, v.cabecalho, v.nomeCabecalho);
    // The right-hand 82 mm are kept for the bar code and the boxes share the rest: with W = 196, L
    // is 114 and the model box is 17.1 wide.
    const double L = W - 82;
    double y = 4.5;
    Campo(d, 0, y, L * 0.15, QStringLiteral("MODELO"), v.modelo, QStringLiteral("rllModelo"));
    Campo(d, L * 0.15, y, L * 0.15, QStringLiteral("SÉRIE"), v.serie, QStringLiteral("rllSerie"));
    Campo(d, L * 0.3, y, L * 0.3, QStringLiteral("NÚMERO"), v.numero, v.nomeNumero);
    Campo(d, L * 0.6, y, L * 0.4, QStringLiteral("DATA E HORA DE EMISSÃO"), v.emissao, QStringLiteral("rllEmissao"));
    y += kAlturaCampo;
    Campo(d, 0, y, L, QStringLiteral("Chave de acesso"), v.chaveFormatada, QStringLiteral("rllChave"));
    // Spans both rows of boxes, from 4.5 to 20.5 mm; the bar code sits 2 mm inside it at the sides
    // and 1 mm above and below.
    d.retangulo(QRectF(L + 1, 4.5, W - L - 1, 2 * kAlturaCampo));
    d.codigoBarras(QRectF(L + 3, 5.5, W - L - 5, 2 * kAlturaCampo - 2), relatorio::TipoCodigo::Code128, v.chave).nome =
        QStringLiteral("rliBarCode");
}

// Rows start at 4.5, 12.5 and 20.5 mm, so the band needs 28.5 mm; the width fractions of each row
// add up to 1.
void BandaParte(Banda &b, double W, const TParteEvento &p)
{
    const QString &s = p.sufixo;
    TDFeReportFortes::CabecalhoEvento(b, W, p.cabecalho, QStringLiteral("rllTitulo") + s);
    double y = 4.5;
    Campo(b, 0, y, W * 0.7, QStringLiteral("NOME / RAZÃO SOCIAL"), p.nome, QStringLiteral("rllRazao") + s);
    Campo(b, W * 0.7, y, W * 0.3, p.rotuloDocumento, p.documento, QStringLiteral("rllCNPJ") + s);
    y += kAlturaCampo;
    Campo(b, 0, y, W * 0.5, QStringLiteral("ENDEREÇO"), p.endereco, QStringLiteral("rllEndereco") + s);
    Campo(b, W * 0.5, y, W * 0.3, QStringLiteral("BAIRRO"), p.bairro, QStringLiteral("rllBairro") + s);
    Campo(b, W * 0.8, y, W * 0.2, QStringLiteral("CEP"), p.cep, QStringLiteral("rllCEP") + s);
    y += kAlturaCampo;
    Campo(b, 0, y, W * 0.4, QStringLiteral("MUNICÍPIO"), p.municipio, QStringLiteral("rllMunicipio") + s);
    Campo(b, W * 0.4, y, W * 0.3, QStringLiteral("FONE / FAX"), p.fone, QStringLiteral("rllFone") + s);
    // The name is used whole, without the suffix the other boxes get.
    Campo(b, W * 0.7, y, W * 0.3, QStringLiteral("INSCRIÇÃO ESTADUAL"), p.ie, p.nomeIE);
}

// All three elements are created at fixed positions whatever the flags say; hiding one does not
// move the others.
void BandaTexto(Banda &k, double W, const TTextoEvento &t)
{
    Texto &banner = k.rotulo(QRectF(0, 0.5, W, 8), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    banner.tamanho(16).negrito().alinha(Qt::AlignCenter);
    banner.cor = QColor(0x80, 0x80, 0x80);
    banner.nome = t.nomeBanner;
    banner.visivel = t.homologacao;
    Texto &titulo = k.rotulo(QRectF(0, 9, W, 3.6), t.titulo);
    titulo.tamanho(7.5).negrito();
    titulo.nome = t.nomeTitulo;
    titulo.visivel = t.tituloVisivel;
    Texto &memo = k.memo(QRectF(0.5, 13, W - 1, 4), t.linhas.join(QLatin1Char('\n')));
    memo.familia(t.familiaMemo).tamanho(t.tamanhoMemo);
    memo.nome = t.nomeMemo;
    memo.visivel = t.memoVisivel;
}

} // namespace ZIDeEventoRL
