/*
 * Draws the portrait DAMDFE of one manifest as a banded report. The constructor creates the bands
 * and ties the sub-detail to the list of unloading municipalities; Montar then fills the bands
 * from the manifest in fpMDFe and the settings in fpDAMDFe, measuring text where a box grows with
 * it. What depends on the page or row being printed waits for callbacks, which run later and
 * change elements built earlier. They keep the totals, the road box and the observation footer on
 * page one and load each municipality's documents into one reused band.
 */
#include "mdfe/print/ZIDeMDFeDAMDFeRLRetrato.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "mdfe/print/ZIDeMDFeDAMDFeRL.h"
#include "platform/report/Colunas.h"
#include "platform/report/Fontes.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace mdfe {

using relatorio::Banda;
using relatorio::Elemento;
using relatorio::Texto;
using relatorio::TipoBanda;

namespace {

// Rectangles are laid out in millimetres; sizes written in pixels, such as the band heights, pass
// through here so that the two can be mixed.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }
const QString kFonteDocumentos = QStringLiteral("Courier New");
// Where the national portal answers the consultation of a key.
const QString kPortalConsulta = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta");

QString DataHora(const QDateTime &d) { return ZIDeUtilImpressao::FormatDateTimeBr(d); }

// A small caption over a box.
Texto &Legenda(Banda &b, const QRectF &ret, const QString &texto, const QString &nome = {})
{
    Texto &t = b.rotulo(ret, texto);
    t.tamanho(5.5);
    t.nome = nome;
    return t;
}

// A framed box with its caption and value, named after the value.
Texto &Caixa(Banda &b, double x, double y, double w, double h, const QString &titulo, const QString &valor,
             const QString &nome, double pontos = 8)
{
    // The caption takes the top 2.6 mm and the value starts 3.2 mm down, so a box 11 mm high
    // leaves 7.4 mm for the value. The value is returned so that a caller can still align it, as
    // the access key box does.
    b.retangulo(QRectF(x, y, w, h));
    Legenda(b, QRectF(x + 0.8, y + 0.3, w - 1.6, 2.6), titulo, nome + QStringLiteral("Titulo"));
    Texto &v = b.rotulo(QRectF(x + 0.8, y + 3.2, w - 1.6, h - 3.6), valor);
    v.tamanho(pontos).negrito();
    v.nome = nome;
    return v;
}

// A memo of one line per entry.
Texto &Lista(Banda &b, const QRectF &ret, const QStringList &linhas, const QString &nome, double pontos = 7)
{
    Texto &m = b.memo(ret, linhas.join(QLatin1Char('\n')));
    m.tamanho(pontos);
    m.nome = nome;
    return m;
}

// Tells the two plate forms apart by the fifth character: "abc1234" has a digit there and becomes
// "ABC-1234", while "ABC1D23" has a letter and stays whole. Trimming comes first because the test
// depends on a length of exactly seven; any other length passes without a hyphen.
QString Placa(const QString &placa, const QString &uf)
{
    QString p = placa.trimmed().toUpper();
    // The old plates print as "AAA-9999"; the Mercosul ones as they are.
    if (p.size() == 7 && p.at(4).isDigit())
        p = p.left(3) + QLatin1Char('-') + p.mid(3);
    return p + QStringLiteral(" - ") + uf;
}

// The one layout of the DAMDFE.
std::unique_ptr<TfrlDAMDFeRLRetrato> LayoutRetrato() { return std::make_unique<TfrlDAMDFeRLRetrato>(); }

} // namespace

// ---------------------------------------------------------------- base

QString TfrlDAMDFeRL::TituloPDF() const
{
    return QStringLiteral("DAMDFe - MDFe nº ") + ZIDeDFeUtil::FormatarNumeroDocumento(fpMDFe->ide.nMDF);
}

QString TfrlDAMDFeRL::AssuntoPDF() const
{
    return QStringLiteral("Número:") + ZIDeDFeUtil::FormatarNumeroDocumento(fpMDFe->ide.nMDF)
        + QStringLiteral("; Data de emissão: ") + fpMDFe->ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral("; CNPJ: ") + fpMDFe->emit.CNPJCPF;
}

void TfrlDAMDFeRL::Imprimir(TZIDeMDFeDAMDFeRL &damdfe, const std::vector<const TMDFe *> &lista)
{
    // Printing needs at least one manifest, so an empty list stops here, before a layout is made.
    // The PDF entries take a single manifest by reference and need no such test.
    if (lista.empty())
        throw EZIDeMDFeException(QStringLiteral("Nenhum relatorio foi inicializado."));
    TZIDeDocumentoRL::Imprimir(LayoutRetrato, damdfe, lista);
}

void TfrlDAMDFeRL::SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const TMDFe &mdfe, const QString &arquivo)
{
    TZIDeDocumentoRL::SalvarPDF(LayoutRetrato, damdfe, mdfe, arquivo);
}

void TfrlDAMDFeRL::SalvarPDF(TZIDeMDFeDAMDFeRL &damdfe, const TMDFe &mdfe, QIODevice *stream)
{
    TZIDeDocumentoRL::SalvarPDF(LayoutRetrato, damdfe, mdfe, stream);
}

// ---------------------------------------------------------------- portrait layout

TfrlDAMDFeRLRetrato::TfrlDAMDFeRLRetrato()
{
    relatorio::Relatorio &r = RLMDFe;
    // Everything above the municipality list is a page-header band, so where one of these must not
    // repeat on later pages, its visibility has to be switched while printing.
    rlb_1_DadosManifesto = &r.cabecalhoPagina();
    rlb_2 = &r.adicionaBanda(TipoBanda::CabecalhoPagina);
    rlb_2_Rodo = &r.adicionaBanda(TipoBanda::CabecalhoPagina);
    rlb_3_Aereo = &r.adicionaBanda(TipoBanda::CabecalhoPagina);
    rlb_4_Aquav = &r.adicionaBanda(TipoBanda::CabecalhoPagina);
    rlb_5_Ferrov = &r.adicionaBanda(TipoBanda::CabecalhoPagina);
    rlb_7_Documentos_Titulos = &r.adicionaBanda(TipoBanda::CabecalhoPagina);
    subItens = &r.adicionaSubDetalhe();
    rlbItens = &subItens->detalhe;
    rlb_6_Observacao = &r.rodapePagina();
    // The report's own detail shows nothing, and the rows that print come from the sub-detail
    // beneath it. The single record exists so that the report has something to run through once.
    r.detalhe().altura = 0;
    r.detalhe().visivel = false;
    // The report has one record: the manifest.
    m_registro.adiciona({});
    // Both sources are handed over by address and are members, so they last as long as the layout.
    // The municipality list is still empty here; Montar fills it.
    r.setFonte(&m_registro);
    subItens->fonte = &m_municipios;
}

std::vector<Banda *> TfrlDAMDFeRLRetrato::Bandas() const
{
    // A band left out of this list still prints, but Controle and Rotulo cannot find its elements.
    return {rlb_1_DadosManifesto, rlb_2, rlb_2_Rodo, rlb_3_Aereo, rlb_4_Aquav, rlb_5_Ferrov,
            rlb_7_Documentos_Titulos, rlbItens, rlb_6_Observacao};
}

// Returns the first match in the order of Bandas, so a name used in two bands reaches only the
// earlier one. Null means that no band has it.
Elemento *TfrlDAMDFeRLRetrato::Controle(const QString &nome) const
{
    for (Banda *b : Bandas())
        if (Elemento *e = b->elemento(nome))
            return e;
    return nullptr;
}

// Null also when the element exists but is not a text, so a caller must test the result even for a
// name that is in the layout.
Texto *TfrlDAMDFeRLRetrato::Rotulo(const QString &nome) const { return dynamic_cast<Texto *>(Controle(nome)); }

QString TfrlDAMDFeRLRetrato::TituloModal(TModalMDFe modal)
{
    // A value outside the four cases falls through to an empty title, and rllModal then prints
    // blank.
    switch (modal) {
    case TModalMDFe::moRodoviario: return QStringLiteral("MODAL RODOVIÁRIO DE CARGA");
    case TModalMDFe::moAereo: return QStringLiteral("MODAL AÉREO DE CARGA");
    case TModalMDFe::moAquaviario: return QStringLiteral("MODAL AQUAVIÁRIO DE CARGA");
    case TModalMDFe::moFerroviario: return QStringLiteral("MODAL FERROVIÁRIO DE CARGA");
    }
    return {};
}

QStringList TfrlDAMDFeRLRetrato::LinhasDocumentos(const TMDFe &m, int municipio)
{
    // The index must be a valid position in the list, since the item is dereferenced without a
    // test.
    const TinfMunDescargaCollectionItem &mun = *m.infDoc.infMunDescarga.GetItem(municipio);
    const auto tipo = [](const char *t) { return ZIDeUtilImpressao::PadRight(QString::fromUtf8(t), 14); };
    // The CT entries print the manifest's issuer, while the NF entries print the CNPJ stored on
    // the entry itself.
    const QString emitente = ZIDeUtilImpressao::FormatarCNPJouCPF(m.emit.CNPJCPF);
    QStringList entradas;
    for (const TinfCTeCollectionItem *i : mun.infCTe)
        entradas << tipo("CT-e") + ZIDeDFeUtil::FormatarChaveAcesso(i->chCTe);
    for (const TinfCTCollectionItem *i : mun.infCT)
        entradas << tipo("CT") + emitente + QStringLiteral(" - ") + QString::number(i->serie) + QLatin1Char('-') + i->nCT;
    for (const TinfNFeCollectionItem *i : mun.infNFe)
        entradas << tipo("NF-e") + ZIDeDFeUtil::FormatarChaveAcesso(i->chNFe);
    for (const TinfNFCollectionItem *i : mun.infNF)
        entradas << tipo("NF") + ZIDeUtilImpressao::FormatarCNPJouCPF(i->CNPJ) + QStringLiteral(" - ")
                + QString::number(i->serie) + QLatin1Char('-') + QString::number(i->nNF);
    for (const TinfMDFeTranspCollectionItem *i : mun.infMDFeTransp)
        entradas << tipo("MDF-e") + ZIDeDFeUtil::FormatarChaveAcesso(i->chMDFe);
    QStringList linhas;
    // The second column is expected 77 characters in, where MontarDocumentos puts its captions: 14
    // for the type, 54 for the number and these 9 blanks. Changing one of these widths means
    // changing the captions as well.
    const QString intervalo(9, QLatin1Char(' '));
    // Entries are set two to a line in the order gathered. With an odd count the last line gets an
    // empty right half instead of a read past the end: three entries give two lines, the second
    // holding one.
    for (int i = 0; i < entradas.size(); i += 2)
        linhas << entradas.at(i) + intervalo + (i + 1 < entradas.size() ? entradas.at(i + 1) : QString());
    return linhas;
}

void TfrlDAMDFeRLRetrato::Montar()
{
    relatorio::Relatorio &r = RLMDFe;
    const double W = r.larguraUtil();
    r.tituloDocumento = QStringLiteral("Manifesto Eletrônico de Documentos Fiscais - MDF-e");
    // Cleared first so that building again does not double the rows. The sub-detail runs once per
    // record, so each municipality needs exactly one, added in list order because the band
    // callback uses the row number as its index.
    m_municipios.limpa();
    for (int i = 0; i < fpMDFe->infDoc.infMunDescarga.Count(); ++i)
        m_municipios.adiciona({i});
    MontarDadosManifesto(W);
    MontarTotais(W);
    MontarRodo(W);
    MontarAquav(W);
    MontarDocumentos(W);
    MontarObservacao(W);
    // The footer prints on the first page only: once printed it no longer holds room.
    r.antesImprimir = [this](relatorio::Relatorio &) { rlb_6_Observacao->visivel = true; };
}

void TfrlDAMDFeRLRetrato::MontarDadosManifesto(double W)
{
    const TMDFe &m = *fpMDFe;
    TZIDeMDFeDAMDFeRL &c = *fpDAMDFe;
    Banda &b = *rlb_1_DadosManifesto;
    b.altura = U(187);
    // The left column is 98 mm wide and the right one starts 2 mm after it. MontarTotais,
    // MontarRodo and MontarAquav each repeat this value, and the columns line up across bands only
    // while they agree.
    const double meio = 98;

    // Issuer: logo, name and the data lines.
    b.retangulo(QRectF(0, 0, meio, 37));
    relatorio::Imagem &logo = b.imagem(QRectF(1, 8, 30, 28), QImage());
    logo.nome = QStringLiteral("rliLogo");
    Texto &nome = b.memo(QRectF(2, 1, meio - 4, 7), m.emit.xNome);
    nome.tamanho(9).negrito();
    nome.nome = QStringLiteral("rlmEmitente");
    // A long name takes two lines, in a smaller letter when two lines of 9 points do not hold it.
    relatorio::ReduzAteCaber(nome, 6);
    const TenderEmit &e = m.emit.enderEmit;
    QStringList dados;
    // The address line runs street, district, number, and a number of "0" is left out: "Rua A",
    // "Centro" and "10" give "Rua A, Centro, 10", but with "0" just "Rua A, Centro".
    QString l1 = e.xLgr;
    if (!e.xBairro.isEmpty())
        l1 += QStringLiteral(", ") + e.xBairro;
    if (e.nro != QLatin1String("0"))
        l1 += QStringLiteral(", ") + e.nro;
    dados << l1;
    if (!e.xCpl.isEmpty())
        dados << e.xCpl;
    dados << e.xMun + QStringLiteral(" - ") + e.UF + QStringLiteral("   CEP: ") + ZIDeUtilImpressao::FormatarCEP(e.CEP);
    // More than 11 digits means a CNPJ, otherwise a CPF. Counting after the punctuation is
    // stripped matters, since a punctuated CPF is 14 characters long, the same as a bare CNPJ.
    dados << (ZIDeUtilImpressao::OnlyNumber(m.emit.CNPJCPF).size() > 11 ? QStringLiteral("CNPJ: ") : QStringLiteral("CPF: "))
            + ZIDeUtilImpressao::FormatarCNPJouCPF(m.emit.CNPJCPF) + QStringLiteral("   IE: ") + m.emit.IE;
    dados << QStringLiteral("TEL.: ") + ZIDeUtilImpressao::FormatarFone(e.fone);
    QStringList contato;
    if (!c.Site.isEmpty())
        contato << c.Site;
    if (!c.Email.isEmpty())
        contato << c.Email;
    if (!contato.isEmpty())
        dados << contato.join(QStringLiteral("  "));
    Texto &dadosEmitente = Lista(b, QRectF(33, 8, meio - 35, 28), dados, QStringLiteral("rlmDadosEmitente"));
    // Runs whenever the heading is about to print, so once per page. The captured references name
    // elements held by the band, not locals of this method, so they stay usable after it returns.
    // The logo settings are read at this moment and not while the band is built.
    b.antesImprimir = [this, &logo, &nome, &dadosEmitente](Banda &) {
        // From the second page on only this band and the documents print.
        const bool primeira = RLMDFe.paginaAtual() == 1;
        rlb_2->visivel = primeira;
        // The modal is tested again because the page test alone would bring the road band back on
        // page one of a manifest of another modal.
        rlb_2_Rodo->visivel = primeira && fpMDFe->ide.modal == TModalMDFe::moRodoviario;
        TZIDeMDFeDAMDFeRL &dc = *fpDAMDFe;
        const bool temLogo = TDFeReportFortes::CarregarImagemLogo(logo, dc.Logo);
        logo.visivel = temLogo;
        // Without a logo the issuer data moves into the free space under the name: its left edge
        // goes from 33 to 2 and its width from 63 to 94, while its height stays.
        if (!temLogo)
            dadosEmitente.ret = QRectF(nome.ret.x(), dadosEmitente.ret.y(), nome.ret.width(), dadosEmitente.ret.height());
        // The expanded logo fills the issuer box, so the name and the data lines are hidden to
        // keep them from printing over it.
        if (temLogo && dc.ExpandeLogoMarca) {
            logo.ret = QRectF(U(2), U(3), U(317), U(163));
            TDFeReportFortes::AplicarExpandeLogoMarca(logo, dc.ExpandeLogoMarcaConfig);
            nome.visivel = false;
            dadosEmitente.visivel = false;
        }
        return true;
    };

    // Title and QR code.
    const double qr = 35;
    Texto &titulo = b.rotulo(QRectF(meio + 2, 2, W - meio - qr - 4, 9), QStringLiteral("DAMDFE"));
    titulo.tamanho(16).negrito().alinha(Qt::AlignCenter);
    titulo.nome = QStringLiteral("rllTituloDAMDFE");
    Texto &sub = b.memo(QRectF(meio + 2, 12, W - meio - qr - 4, 8),
                        QStringLiteral("Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"));
    sub.tamanho(7).alinha(Qt::AlignHCenter | Qt::AlignTop);
    sub.nome = QStringLiteral("rllSubTitulo");
    const QString textoQR = m.infMDFeSupl.qrCodMDFe.trimmed();
    relatorio::CodigoQR &codigo = b.codigoQR(QRectF(W - qr, 1, qr, qr), textoQR);
    codigo.nome = QStringLiteral("imgQRCode");
    // The element is created even without a text, so it can still be found by name, but no symbol
    // prints.
    codigo.visivel = !textoQR.isEmpty();

    // Identification boxes.
    const double y = 38, h = 11;
    double x = 0;
    // Places the boxes from left to right: x is captured by reference and moves on by each width,
    // so the order of the calls is the order on paper. The page number box is drawn without this
    // helper and has to move x itself.
    const auto caixa = [&](double w, const QString &t, const QString &v, const QString &n) -> Texto & {
        Texto &tx = Caixa(b, x, y, w, h, t, v, n);
        x += w;
        return tx;
    };
    caixa(18, QStringLiteral("MODELO"), m.ide.mod, QStringLiteral("rllModelo"));
    caixa(18, QStringLiteral("SÉRIE"), ZIDeUtilImpressao::IntToStrZero(m.ide.serie, 3), QStringLiteral("rllSerie"));
    caixa(32, QStringLiteral("NÚMERO"), ZIDeDFeUtil::FormatarNumeroDocumento(m.ide.nMDF), QStringLiteral("rllNumero"));
    b.retangulo(QRectF(x, y, 20, h));
    Legenda(b, QRectF(x + 0.8, y + 0.3, 18.4, 2.6), QStringLiteral("FOLHA"));
    // The engine fills in the page and the total while printing, since neither is known when the
    // band is built.
    Texto &folha = b.numeroPagina(QRectF(x + 0.8, y + 3.2, 18.4, h - 3.6), QStringLiteral("%1/%2"));
    folha.tamanho(8).negrito().alinha(Qt::AlignLeft | Qt::AlignVCenter);
    folha.nome = QStringLiteral("rllPageNumber");
    x += 20;
    caixa(48, QStringLiteral("DATA E HORA DE EMISSÃO"), DataHora(m.ide.dhEmi), QStringLiteral("rllEmissao"));
    caixa(30, QStringLiteral("UF Carrega"), m.ide.UFIni, QStringLiteral("rllUFCarrega"));
    // The last box takes whatever is left. The boxes before it use 18 + 18 + 32 + 20 + 48 + 30 =
    // 166, so with a usable width of 190 it is 24 wide. Widening another box narrows this one.
    caixa(W - x, QStringLiteral("UF Descar."), m.ide.UFFim, QStringLiteral("rllUFDescarrega"));
}

void TfrlDAMDFeRLRetrato::MontarTotais(double W)
{
    const TMDFe &m = *fpMDFe;
    TZIDeMDFeDAMDFeRL &c = *fpDAMDFe;
    Banda &b = *rlb_2;
    b.altura = U(128);
    const double meio = 98;

    Texto &modal = b.rotulo(QRectF(0, 0.5, meio, 6), TituloModal(m.ide.modal));
    modal.tamanho(10).negrito();
    modal.nome = QStringLiteral("rllModal");
    Caixa(b, 0, 7, 30, 11, QStringLiteral("QTDE CT-e"), QString::number(m.tot.qCTe), QStringLiteral("rllqCTe"));
    // One box serves two counts: the NF-e count shows only when qMDFe is zero. With qMDFe 2 the
    // caption reads "QTDE MDF-e" and the value 2. The element is called rllqNFe in both cases.
    const bool mdfes = m.tot.qMDFe > 0;
    Caixa(b, 30, 7, 30, 11, mdfes ? QStringLiteral("QTDE MDF-e") : QStringLiteral("QTDE NF-e"),
          QString::number(mdfes ? m.tot.qMDFe : m.tot.qNFe), QStringLiteral("rllqNFe"));
    // Only the caption follows the unit; the quantity prints as stored, with no conversion between
    // tons and kilograms.
    Caixa(b, 60, 7, meio - 60, 11,
          m.tot.cUnid == TUnidMed::uTON ? QStringLiteral("PESO TOTAL (Ton)") : QStringLiteral("PESO TOTAL (Kg)"),
          ZIDeUtilImpressao::FormatFloatBr(m.tot.qCarga, QStringLiteral(",#0.0000")), QStringLiteral("rllPesoTotal"));
    b.retangulo(QRectF(0, 19, meio, 14));
    Legenda(b, QRectF(1, 19.5, meio - 2, 2.6), QStringLiteral("Consulte em:"));
    Texto &url = b.rotulo(QRectF(1, 22.5, meio - 2, 4), kPortalConsulta);
    url.tamanho(7).negrito();
    url.nome = QStringLiteral("rllConsulta");

    // Key, bar code and protocol.
    const QString chave = ZIDeDFeUtil::CaracteresChave(m.infMDFe.Id);
    const double xd = meio + 2, wd = W - meio - 2;
    b.retangulo(QRectF(xd, 0, wd, 15));
    Legenda(b, QRectF(xd + 0.8, 0.3, wd - 1.6, 2.6), QStringLiteral("Controle do Fisco"));
    b.codigoBarras(QRectF(xd + 2, 3, wd - 4, 11.5), relatorio::TipoCodigo::Code128, chave).nome =
        QStringLiteral("rliBarCode");
    Caixa(b, xd, 15, wd, 8, QStringLiteral("Chave de acesso"), ZIDeDFeUtil::FormatarChaveAcesso(chave),
          QStringLiteral("rllChave"), 8)
        .alinha(Qt::AlignCenter);
    b.retangulo(QRectF(xd, 23, wd, 10));
    Legenda(b, QRectF(xd + 0.8, 23.3, wd - 1.6, 2.6), QStringLiteral("Protocolo de autorização de uso"));
    // Black backing for the contingency notice, hidden in the other cases. When it shows, the
    // protocol text must turn light as well, or it could not be read.
    relatorio::Retangulo &painel = b.retangulo(QRectF(xd + 0.5, 26, wd - 1, 6.5));
    painel.fundo = Qt::black;
    painel.nome = QStringLiteral("pnlContingencia");
    painel.visivel = false;
    Texto &protocolo = b.memo(QRectF(xd + 1, 26.2, wd - 2, 6));
    protocolo.tamanho(7).negrito().alinha(Qt::AlignHCenter | Qt::AlignTop);
    protocolo.nome = QStringLiteral("rlmProtocolo");

    const TProcDFe &p = m.procMDFe;
    // The date is added only when valid, so a manifest with neither protocol nor receipt date
    // gives an empty text instead of stray blanks.
    const auto comData = [&p] {
        QString t = p.nProt;
        if (p.dhRecbto.isValid())
            t += QStringLiteral("   ") + DataHora(p.dhRecbto);
        return t;
    };
    // Outside normal emission a protocol already received wins over the contingency notice, which
    // appears only while there is none. The Protocolo setting is looked at under normal emission
    // alone, where it replaces the number and date of the manifest.
    if (m.ide.tpEmis != TZIDeTipoEmissao::teNormal) {
        if (!p.nProt.isEmpty()) {
            protocolo.texto = comData();
        } else {
            painel.visivel = true;
            protocolo.cor = QColor(0xF0, 0xF0, 0xF0);
            protocolo.texto = QStringLiteral("EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168 horas após "
                                             "esta Emissão (")
                + m.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QLatin1Char(')');
        }
    } else {
        protocolo.texto = c.Protocolo.isEmpty() ? comData() : c.Protocolo;
    }
}

void TfrlDAMDFeRLRetrato::MontarRodo(double W)
{
    const TMDFe &m = *fpMDFe;
    const Trodo &rodo = m.rodo;
    const bool rodoviario = m.ide.modal == TModalMDFe::moRodoviario;
    Banda &b = *rlb_2_Rodo;
    b.altura = rodoviario ? U(208) : 0;
    b.visivel = rodoviario;
    // The air and rail bands are sized here too, with zero height unless the modal is theirs. This
    // has to happen before the return below, because the manifests that leave there are the ones
    // that may need these bands.
    rlb_3_Aereo->altura = m.ide.modal == TModalMDFe::moAereo ? U(54) : 0;
    rlb_3_Aereo->visivel = m.ide.modal == TModalMDFe::moAereo;
    rlb_5_Ferrov->altura = m.ide.modal == TModalMDFe::moFerroviario ? U(60) : 0;
    rlb_5_Ferrov->visivel = m.ide.modal == TModalMDFe::moFerroviario;
    if (!rodoviario)
        return;
    const double meio = 98;

    // Vehicles and their RNTRC, drivers.
    QStringList placas, rntrc, cpfs, nomes;
    // From layout version 3 on, the document's RNTRC is read from infANTT, before that from rodo
    // itself. It stands in for every vehicle whose owner data carries none.
    const QString rntrcDoc = m.infMDFe.versao >= 3 ? rodo.infANTT.RNTRC : rodo.RNTRC;
    const auto rntrcDe = [&rntrcDoc](const Tprop &p) { return p.RNTRC.isEmpty() ? rntrcDoc : p.RNTRC; };
    // The two lists grow in step, the tractor first and then the trailers, so entry n of both is
    // the same vehicle: a tractor with two trailers gives three entries in each. The CPF and name
    // lists of the drivers follow the same rule, and the column filling below relies on it.
    placas << Placa(rodo.veicTracao.placa, rodo.veicTracao.UF);
    rntrc << rntrcDe(rodo.veicTracao.prop);
    for (const TveicReboqueCollectionItem *r : rodo.veicReboque) {
        placas << Placa(r->placa, r->UF);
        rntrc << rntrcDe(r->prop);
    }
    for (const TcondutorCollectionItem *c : rodo.veicTracao.condutor) {
        cpfs << ZIDeUtilImpressao::FormatarCPF(c->CPF);
        nomes << c->xNome;
    }
    // Two rows of boxes; each box grows with its list, a row's two boxes as one, and
    // the cells of an entry start on one line whatever wraps.
    const double xd = meio + 2, wd = W - xd;
    // Lays out one row and returns its height. Each group of memos is filled from the lists at the
    // same position, the longest group sets the line count, and all memos get the same height.
    // With a minimum of 28 and 8 lines of 3 mm, the height is 7 + 24 + 1 = 32 and the memos get
    // 24; with 5 lines the minimum holds.
    const auto linha = [](double y, double minimo, const std::vector<Texto *> &memos,
                            const std::vector<std::vector<Texto *>> &grupos,
                            const std::vector<std::vector<QStringList>> &listas) {
        int n = 1;
        for (size_t i = 0; i < grupos.size(); ++i)
            n = std::max(n, relatorio::PreencheColunas(grupos[i], listas[i]));
        // One memo's line height stands for the whole row, which is right only while its memos
        // share one font size. Lista gives them all the default of 7 points.
        const double lh = relatorio::AlturaLinhaMemo(*memos.front());
        const double h = std::max(minimo, 7 + n * lh + 1);
        // The top 7 mm of a row belong to the heading and the column captions, so the memos start
        // below them and give up 1 mm more at the bottom.
        for (Texto *t : memos)
            t->ret = QRectF(t->ret.x(), y + 7, t->ret.width(), h - 8);
        return h;
    };
    // Draws the two frames of a row and their headings. It is called after linha because the
    // height is known only once the texts have been measured.
    const auto cabecalhos = [&](double y, double h, const QString &esquerda, const QString &direita) {
        b.retangulo(QRectF(0, y, meio, h));
        b.rotulo(QRectF(1, y + 0.3, 40, 3.5), esquerda).tamanho(7).negrito();
        b.retangulo(QRectF(xd, y, wd, h));
        b.rotulo(QRectF(xd + 1, y + 0.3, 37, 3.5), direita).tamanho(7).negrito();
    };

    // Vehicles and their RNTRC, drivers.
    Texto &mPlaca = Lista(b, QRectF(1, 7, 46, 20), placas, QStringLiteral("rlmPlaca"));
    Texto &mRntrc = Lista(b, QRectF(48, 7, meio - 49, 20), rntrc, QStringLiteral("rlmRNTRC"));
    Texto &mCpf = Lista(b, QRectF(xd + 1, 7, 26, 20), cpfs, QStringLiteral("rlmCPF"));
    Texto &mCondutor = Lista(b, QRectF(xd + 28, 7, wd - 29, 20), nomes, QStringLiteral("rlmCondutor"));
    const double h1 = linha(0, 28, {&mPlaca, &mRntrc, &mCpf, &mCondutor}, {{&mPlaca, &mRntrc}, {&mCpf, &mCondutor}},
                            {{placas, rntrc}, {cpfs, nomes}});
    cabecalhos(0, h1, QStringLiteral("Veículo"), QStringLiteral("Condutor"));
    Legenda(b, QRectF(1, 4, 40, 2.6), QStringLiteral("Placa"));
    Legenda(b, QRectF(48, 4, 40, 2.6), QStringLiteral("RNTRC"));
    Legenda(b, QRectF(xd + 1, 4, 30, 2.6), QStringLiteral("CPF"));
    Legenda(b, QRectF(xd + 28, 4, 40, 2.6), QStringLiteral("Nome"));

    // Toll vouchers and insurance.
    const TdispCollection &disp = rodo.valePed.disp.Count() > 0 ? rodo.valePed.disp : rodo.infANTT.valePed.disp;
    QStringList pagadores, fornecedores, comprovantes;
    for (const TdispCollectionItem *d : disp) {
        pagadores << ZIDeUtilImpressao::FormatarCNPJouCPF(d->CNPJPg);
        fornecedores << ZIDeUtilImpressao::FormatarCNPJouCPF(d->CNPJForn);
        comprovantes << d->nCompra;
    }
    QStringList seguradoras, apolices;
    for (const TSegCollectionItem *s : m.seg) {
        seguradoras << s->xSeg;
        apolices << s->nApol;
    }
    // The second row starts 1 mm below the first, wherever that ends. Its memos are created at 0
    // and moved by linha: with h1 at 32, y2 is 33 and the memos begin at 40.
    const double y2 = h1 + 1;
    Texto &mPag = Lista(b, QRectF(1, 0, 32, 17), pagadores, QStringLiteral("rlmRespCNPJ"));
    Texto &mForn = Lista(b, QRectF(34, 0, 32, 17), fornecedores, QStringLiteral("rlmFornCNPJ"));
    Texto &mComp = Lista(b, QRectF(67, 0, meio - 68, 17), comprovantes, QStringLiteral("rlmNumComprovante"));
    Texto &mSeg = Lista(b, QRectF(xd + 1, 0, 50, 17), seguradoras, QStringLiteral("rlmNomeSeguradora"));
    Texto &mApol = Lista(b, QRectF(xd + 52, 0, wd - 53, 17), apolices, QStringLiteral("rlmNumeroApolice"));
    const double h2 = linha(y2, 25, {&mPag, &mForn, &mComp, &mSeg, &mApol}, {{&mPag, &mForn, &mComp}, {&mSeg, &mApol}},
                            {{pagadores, fornecedores, comprovantes}, {seguradoras, apolices}});
    cabecalhos(y2, h2, QStringLiteral("Vale Pedágio"), QStringLiteral("Responsável pelo Seguro - "));
    Legenda(b, QRectF(1, y2 + 4, 30, 2.6), QStringLiteral("Responsável CNPJ"));
    Legenda(b, QRectF(34, y2 + 4, 30, 2.6), QStringLiteral("Fornecedor CNPJ"));
    Legenda(b, QRectF(67, y2 + 4, 30, 2.6), QStringLiteral("N. Comprovante"));
    // The first insurance entry alone names the responsible party, printed right after the heading
    // that ends in a dash. The count is tested so that an empty list gives a blank and not a read
    // of a missing item.
    Texto &resp = b.rotulo(QRectF(xd + 38, y2 + 0.3, wd - 39, 3.5),
                           m.seg.Count() > 0 ? RspSegParaDescricao(m.seg.GetItem(0)->respSeg) : QString());
    resp.tamanho(7).negrito();
    resp.nome = QStringLiteral("rllResponsavelSeguro");
    Legenda(b, QRectF(xd + 1, y2 + 4, 40, 2.6), QStringLiteral("Nome da Seguradora"));
    Legenda(b, QRectF(xd + 52, y2 + 4, 40, 2.6), QStringLiteral("Número da Apólice"));
    // Replaces the height set at the start, now that both rows are measured. With y2 at 33 and h2
    // at 25 the content asks for 59, and the larger of that and U(208) is taken.
    b.altura = std::max(U(208), y2 + h2 + 1);
}

void TfrlDAMDFeRLRetrato::MontarAquav(double W)
{
    const TMDFe &m = *fpMDFe;
    const bool aquaviario = m.ide.modal == TModalMDFe::moAquaviario;
    Banda &b = *rlb_4_Aquav;
    b.altura = aquaviario ? U(121) : 0;
    b.visivel = aquaviario;
    // For another modal the band keeps zero height, and no boxes or texts are created, so Rotulo
    // finds none of the names used below.
    if (!aquaviario)
        return;
    const double meio = 98;
    Caixa(b, 0, 0, 40, 9, QStringLiteral("Código da Embarcação"), m.aquav.cEmbar, QStringLiteral("rllCodEmbarcacao"));
    Caixa(b, 40, 0, W - 40, 9, QStringLiteral("Nome da Embarcação"), m.aquav.xEmbar, QStringLiteral("rllNomeEmbarcacao"));
    // Codes and names are gathered in pairs, loading terminals in cc and nc, unloading ones in cd
    // and nd. The boxes they go into have fixed sizes, so nothing is measured here as it is in
    // MontarRodo.
    QStringList cc, nc, cd, nd;
    for (const TinfTermCarregCollectionItem *t : m.aquav.infTermCarreg) {
        cc << t->cTermCarreg;
        nc << t->xTermCarreg;
    }
    for (const TinfTermDescarregCollectionItem *t : m.aquav.infTermDescarreg) {
        cd << t->cTermDescarreg;
        nd << t->xTermDescarreg;
    }
    b.retangulo(QRectF(0, 10, meio, 21));
    Legenda(b, QRectF(1, 10.5, 20, 2.6), QStringLiteral("Código"));
    Legenda(b, QRectF(22, 10.5, 70, 2.6), QStringLiteral("Nome do Terminal de Carregamento"));
    Lista(b, QRectF(1, 13.5, 20, 17), cc, QStringLiteral("rlmCodCarregamento"));
    Lista(b, QRectF(22, 13.5, meio - 23, 17), nc, QStringLiteral("rlmNomeCarregamento"));
    const double xd = meio + 2, wd = W - xd;
    b.retangulo(QRectF(xd, 10, wd, 21));
    Legenda(b, QRectF(xd + 1, 10.5, 20, 2.6), QStringLiteral("Código"));
    Legenda(b, QRectF(xd + 22, 10.5, 70, 2.6), QStringLiteral("Nome do Terminal de Descarregamento"));
    Lista(b, QRectF(xd + 1, 13.5, 20, 17), cd, QStringLiteral("rlmCodDescarregamento"));
    Lista(b, QRectF(xd + 22, 13.5, wd - 23, 17), nd, QStringLiteral("rlmNomeDescarregamento"));
}

void TfrlDAMDFeRLRetrato::MontarDocumentos(double W)
{
    TZIDeMDFeDAMDFeRL &c = *fpDAMDFe;
    // One setting switches both the caption band and the list below it, so neither prints without
    // the other.
    const bool relacao = c.ImprimeDadosExtras.count(TDadosExtrasMDFe::deRelacaoDFe) > 0;
    Banda &t = *rlb_7_Documentos_Titulos;
    t.altura = U(46);
    t.visivel = relacao;
    t.retangulo(QRectF(0, 0.5, W, U(46) - 1));
    Texto &titulo = t.rotulo(QRectF(1, 1, W - 2, 4), QStringLiteral("Relação dos Documentos Fiscais Eletrônicos"));
    titulo.tamanho(8).negrito();
    // The list prints in a fixed-pitch font: the second column starts 77 characters in.
    const double passo = relatorio::Fonte(kFonteDocumentos, 6).pointSizeF() * 0.6 * 25.4 / 72.0;
    // A fixed-pitch character is taken as 0.6 of the point size wide, and 25.4 / 72 turns points
    // into millimetres: 6 points give 1.27 mm a character, so the second column begins about 97.8
    // mm after the first.
    const double segunda = 77 * passo;
    // The same captions are set once per column. The 14 is the width LinhasDocumentos pads the
    // document type to, so the two must change together for the captions to stay over their text.
    for (double x0 : {1.0, 1.0 + segunda}) {
        Legenda(t, QRectF(x0, 7.5, 16, 3), QStringLiteral("Tp. Doc."));
        Legenda(t, QRectF(x0 + 14 * passo, 7.5, 30, 3), QStringLiteral("CNPJ/CPF Emitente"));
        Legenda(t, QRectF(x0 + 36 * passo, 7.5, 35, 3), QStringLiteral("Série/Nro. Documento"));
    }

    Banda &b = *rlbItens;
    b.altura = U(38);
    b.visivel = relacao;
    // The flag is captured by value because it is a local that is gone by the time the report
    // runs.
    subItens->antesImprimir = [relacao](relatorio::SubDetalhe &) { return relacao; };
    Texto &municipio = b.rotulo(QRectF(1, 0.3, W - 2, 3.5), QString());
    municipio.tamanho(7).negrito();
    municipio.nome = QStringLiteral("rllMunicipio");
    municipio.visivel = c.ExibirMunicipioDescarregamento;
    // Without the municipality line the documents move up into its place, from 4 mm to 0.5 mm
    // below the top of the band.
    const double topo = c.ExibirMunicipioDescarregamento ? 4 : 0.5;
    Texto &memo = b.memo(QRectF(1, topo, W - 2, 3));
    memo.familia(kFonteDocumentos).tamanho(6);
    memo.nome = QStringLiteral("rlmDocumentos");
    // A single band with two texts serves every municipality, so the texts can be set only when a
    // row is about to print. The row number is used directly as the municipality's index.
    b.antesImprimir = [this, &municipio, &memo](Banda &) {
        const int indice = subItens->linha();
        const TinfMunDescargaCollectionItem &mun = *fpMDFe->infDoc.infMunDescarga.GetItem(indice);
        if (municipio.visivel)
            municipio.texto = QStringLiteral("Município de Descarregamento: ") + mun.xMunDescarga + QLatin1Char(' ');
        // The extra line holding one space leaves a gap between this municipality's documents and
        // what follows.
        memo.texto = (LinhasDocumentos(*fpMDFe, indice) << QStringLiteral(" ")).join(QLatin1Char('\n'));
        return true;
    };
    b.depoisImprimir = [&memo](Banda &) { memo.texto.clear(); };
}

void TfrlDAMDFeRLRetrato::MontarObservacao(double W)
{
    const TMDFe &m = *fpMDFe;
    TZIDeMDFeDAMDFeRL &c = *fpDAMDFe;
    Banda &b = *rlb_6_Observacao;
    relatorio::Retangulo &quadro = b.retangulo(QRectF(0, 0.5, W, 24));
    b.rotulo(QRectF(1, 1, 40, 3.5), QStringLiteral("Observação")).tamanho(7).negrito();
    QString obs = m.infAdic.infCpl;
    obs.replace(QRegularExpression(QStringLiteral("&lt;BR&gt;"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("\r\n"));
    const QString quebra = c.ObterQuebraDeLinha();
    // An empty marker has to be skipped: QString::replace would match it between all characters
    // and put a break at each of them.
    if (!quebra.isEmpty())
        obs.replace(quebra, QStringLiteral("\r"));
    // CR LF must be handled before the single CR, or each escaped BR would give two breaks. With
    // "|" as marker, "a&lt;BR&gt;b|c" has become "a", CR LF, "b", CR, "c" by now and ends as three
    // lines.
    obs.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Texto &memo = b.memo(QRectF(1, 5, W - 2, 19), obs);
    memo.tamanho(7);
    memo.nome = QStringLiteral("rlmObservacao");
    // The frame holds every line of the observation, the notices follow under it.
    memo.ret.setHeight(std::max(19.0, relatorio::LinhasQuebradas(memo) * relatorio::AlturaLinhaMemo(memo)));
    // The frame follows the text: the memo starts at 5 and is at least 19 high, so it ends at 24
    // or lower, the frame half a millimetre further at 24.5 and the notices start at 25. A longer
    // observation pushes all of it down.
    quadro.ret.setBottom(memo.ret.bottom() + 0.5);
    const double abaixo = quadro.ret.bottom() + 0.5; // 25 for the usual seven lines

    QString msg1, msg2;
    const int cStat = m.procMDFe.cStat;
    // A status below 1 means there is no answer to report, so the notices that depend on one are
    // skipped, the test environment notice among them.
    if (cStat < 1) {
        msg1 = QStringLiteral("MDF-E NÃO ENVIADO PARA SEFAZ");
    } else {
        if (m.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
            msg1 = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        // These tests are not exclusive and the last match wins: status 100 with both Cancelada
        // and Encerrado set ends as "MDF-e ENCERRADO". Their order is therefore part of the
        // result. Status 100 with neither flag leaves msg2 empty.
        if (cStat == 101 || c.Cancelada)
            msg2 = QStringLiteral("MDF-e CANCELADO");
        if (cStat == 100 && c.Encerrado)
            msg2 = QStringLiteral("MDF-e ENCERRADO");
        if (cStat == 110)
            msg2 = QStringLiteral("MDF-e DENEGADO");
        // A status without a fixed notice shows the reason text that came with it.
        if (cStat != 100 && cStat != 101 && cStat != 110)
            msg2 = m.procMDFe.xMotivo;
    }
    // The label is created even for an empty text and then hidden, so both names can be looked up.
    // The second notice keeps its place 6 mm down whether or not the first one shows.
    const auto mensagem = [&](double y, const QString &texto, const QString &nome) {
        Texto &t = b.rotulo(QRectF(0, y, W, 6), texto);
        t.tamanho(12).negrito().alinha(Qt::AlignCenter);
        t.cor = QColor(0x60, 0x60, 0x60);
        t.nome = nome;
        t.visivel = !texto.isEmpty();
    };
    mensagem(abaixo, msg1, QStringLiteral("rllMsg1"));
    mensagem(abaixo + 6, msg2, QStringLiteral("rllMsg2"));

    // The clock is read while the band is built, so every copy printed from this layout carries
    // the same time.
    QString impressao = QStringLiteral("DATA / HORA DA IMPRESSÃO: ")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!c.Usuario.isEmpty())
        impressao += QStringLiteral(" - ") + c.Usuario;
    Texto &data = b.rotulo(QRectF(0, abaixo + 12, W / 2, 3.2), impressao);
    data.tamanho(6);
    data.nome = QStringLiteral("rllDataHoraImpressao");
    Texto &sistema = b.rotulo(QRectF(W / 2, abaixo + 12, W / 2, 3.2), c.Sistema);
    sistema.tamanho(6).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sistema.nome = QStringLiteral("rllSistema");
    // The last line starts 12 mm under the frame and is 3.2 mm high, which gives the 15.2. With
    // the notices starting at 25 the content ends at 40.2, and a longer observation makes the band
    // grow beyond U(152).
    b.altura = std::max(U(152), abaixo + 15.2);
    // Returning false keeps the footer from printing on later pages.
    b.antesImprimir = [this](Banda &) { return RLMDFe.paginaAtual() == 1; };
    // Hiding the band after it prints gives its room back to the documents on later pages. The
    // flag stays off when the run ends, so the report callback set in Montar turns it on again
    // before the next run.
    b.depoisImprimir = [](Banda &banda) { banda.visivel = false; };
}

} // namespace mdfe
