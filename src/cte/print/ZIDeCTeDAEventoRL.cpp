/*
 * Lays out the printout of one CT-e event, taking its values from the event, the authority's
 * answer and, when there is one, the CT-e. The constructor ties the named band pointers to the
 * report's bands; Montar then sets their heights, visibility and contents. Montar reads fpDACTe
 * and fpEventoCTe without a check, so both must be set first, while fpCTe may be null. The free
 * helpers reduce model data to plain values before any band sees them: a party becomes a Parte and
 * then formatted strings, and an event type becomes a title with its text lines.
 */
#include "cte/print/ZIDeCTeDAEventoRL.h"

#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/print/ZIDeEventoRL.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Colunas.h"

#include <QDateTime>
#include <QFileInfo>

namespace cte {

using relatorio::Banda;
using relatorio::Texto;
using relatorio::TipoBanda;
using E = TZIDeTipoEvento;

namespace {

// A function pointer, so U(90) is a call to ZIDeEventoRL::Px. It is used for band heights; the
// columns of the corrections table are placed with plain report units instead.
constexpr auto U = &ZIDeEventoRL::Px;
// A fixed-width font is needed here: the condition texts pad their captions with spaces to line up
// the colons, and a proportional font would break that alignment.
const QString kFonteMemo = QStringLiteral("Lucida Console");

QString Numero(int n) { return ImpressaoCTe::NumeroFormatado(n); }

// One party of the CT-e as the issuer and taker bands print it.
struct Parte {
    // ParteDe fills these by position, and they are all strings, so a changed order here still
    // compiles but prints values in the wrong places. Change both together.
    QString xNome, CNPJCPF, xLgr, nro, xBairro, xMun, UF, fone, IE;
    int CEP = 0;
    // True by default, so a Parte returned as {} counts as no party at all. ParteDe sets it to
    // false even when the strings it is given are empty.
    bool vazia = true;
};

// Takes any address type that has xLgr, nro, xBairro, xMun, UF and CEP. The phone is a separate
// argument because the issuer keeps it in the address while the other parties keep it beside the
// address.
template <class End>
Parte ParteDe(const QString &xNome, const QString &doc, const End &e, const QString &fone, const QString &ie)
{
    // The final false marks the party as present, which lets ParteImpressa format its values.
    return Parte{xNome, doc, e.xLgr, e.nro, e.xBairro, e.xMun, e.UF, fone, ie, e.CEP, false};
}

// Finds who pays for the transport, which depends on the model. In model 57 the taker is either
// written out in toma4 or named by a role in toma03: with toma4 empty and toma equal to
// tmDestinatario, the data come from c.dest. An unknown model or role gives an empty Parte, so the
// band prints its captions without values.
Parte Tomador(const TCTe &c)
{
    switch (c.ide.mod) {
    case 57:
        // The document number alone decides whether toma4 is in use. When it is filled, toma4 wins
        // and the role in toma03 is not looked at.
        if (!c.ide.toma4.CNPJCPF.isEmpty())
            return ParteDe(c.ide.toma4.xNome, c.ide.toma4.CNPJCPF, c.ide.toma4.enderToma, c.ide.toma4.fone,
                           c.ide.toma4.IE);
        switch (c.ide.toma03.toma) {
        case TpcteTomador::tmRemetente: return ParteDe(c.rem.xNome, c.rem.CNPJCPF, c.rem.enderReme, c.rem.fone, c.rem.IE);
        case TpcteTomador::tmExpedidor:
            return ParteDe(c.exped.xNome, c.exped.CNPJCPF, c.exped.enderExped, c.exped.fone, c.exped.IE);
        case TpcteTomador::tmRecebedor:
            return ParteDe(c.receb.xNome, c.receb.CNPJCPF, c.receb.enderReceb, c.receb.fone, c.receb.IE);
        case TpcteTomador::tmDestinatario:
            return ParteDe(c.dest.xNome, c.dest.CNPJCPF, c.dest.enderDest, c.dest.fone, c.dest.IE);
        default: return {};
        }
    // Model 67 holds its taker directly in c.toma, so no role has to be resolved.
    case 67: return ParteDe(c.toma.xNome, c.toma.CNPJCPF, c.toma.enderToma, c.toma.fone, c.toma.IE);
    default: return {};
    }
}

// A party as its band prints it; an empty party leaves every value empty.
ZIDeEventoRL::TParteEvento ParteImpressa(const QString &cabecalho, const QString &sufixo, const QString &rotuloDoc,
                                         const Parte &p)
{
    using namespace ImpressaoCTe;
    // Guards the values that are formatted or joined. For an empty party the joins would still
    // leave their separators, ", " for the street line and " - " for the town line. Name, district
    // and IE are passed as they are, since they are already empty then.
    const auto v = [&p](const QString &s) { return p.vazia ? QString() : s; };
    // The suffix goes into the control names, which keeps the two party bands apart: "Emitente"
    // gives rllInscEstadualEmitente and "Tomador" gives rllInscEstadualTomador.
    return {cabecalho, sufixo, rotuloDoc, QStringLiteral("rllInscEstadual") + sufixo,
            p.xNome, v(FormatarCNPJouCPF(p.CNPJCPF)), v(p.xLgr + QStringLiteral(", ") + p.nro), p.xBairro,
            v(FormatarCEP(p.CEP)), v(p.xMun + QStringLiteral(" - ") + p.UF), v(FormatarFone(p.fone)), p.IE};
}

// The band title and memo lines of an event type's own text.
struct Condicoes {
    QString titulo;
    // One entry for each prepared text line; may stay empty, in which case there is a title only.
    QStringList linhas;
};

// Montar calls this only for the types that TipoComCondicoes accepts, so a new case here has no
// effect until the type is added there too. The correction letter gets a fixed legal text; the
// other cases join captions with values from detEvento.
Condicoes CondicoesDoEvento(const TInfEvento &ev)
{
    const TDetEvento &d = ev.detEvento;
    const QString desc = QStringLiteral("DESCRIÇÃO");
    // The six zeros of the mask are fixed places, so a coordinate of 1.5 keeps six decimals. Money
    // uses two in the same way.
    const auto coordenada = [](double v) { return ZIDeUtilImpressao::FormatFloatBr(v, QStringLiteral("#0.000000")); };
    const auto valor = [](Currency v) { return ZIDeUtilImpressao::FormatFloatBr(v, QStringLiteral("#0.00")); };
    switch (ev.tpEvento) {
    case E::teCCe:
        // The sentence that introduces the list is split by hand over the first two entries, so a
        // change in its wording has to keep both halves fitting together.
        return {QStringLiteral("CONDIÇÕES DE USO"),
                {QStringLiteral("A Carta de Correção e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica "
                                "permitida a utilizacao de carta de correcao, para regularização"),
                 QStringLiteral("de erro ocorrido na emissão de documentos fiscais relativos a prestação de serviço de "
                                "transporte, desde que o erro nao esteja relacionado com:"),
                 QStringLiteral("I - as variaveis que determinam o valor do imposto tais como: base de calculo, alíquota, "
                                "diferença de preço, quantidade, valor da prestação;"),
                 QStringLiteral("II - a correção de dados cadastrais que implique mudanca do emitente, tomador, remetente "
                                "ou do destinatário;"),
                 QStringLiteral("III - a data de emissão ou de saída.")}};
    case E::teCancelamento:
        // The key is taken from the event itself and not from the CT-e, so it is printed even when
        // fpCTe is null.
        return {desc,
                {QStringLiteral("Protocolo do CTe Cancelado: ") + d.nProt,
                 QStringLiteral("Motivo do Cancelamento    : ") + d.xJust,
                 QStringLiteral("Chave do CTe Cancelado    : ") + ev.chCTe}};
    case E::teEPEC:
        return {desc,
                {QStringLiteral("Motivo do EPEC     : ") + d.xJust, QStringLiteral("Valor do ICMS      : ") + valor(d.vICMS),
                 QStringLiteral("Valor da Prestação : ") + valor(d.vTPrest),
                 QStringLiteral("Valor da Carga     : ") + valor(d.vCarga),
                 QStringLiteral("UF de inicio/fim da prestação: ") + d.UFIni + QStringLiteral(" / ") + d.UFFim}};
    case E::teMultiModal:
        return {desc, {QStringLiteral("Registro : ") + d.xRegistro, QStringLiteral("Documento: ") + d.nDoc}};
    case E::tePrestDesacordo: return {QStringLiteral("JUSTIFICATIVA"), {d.xOBS}};
    case E::teCancPrestDesacordo:
        return {desc, {QStringLiteral("Protocolo do Evento de Prestação Cancelado: ") + d.nProt}};
    case E::teGTV: {
        Condicoes c{QStringLiteral("INFORMAÇÕES DO GTV"), {}};
        // GetItem(0) needs an entry, hence the count check. With an empty list the title stands
        // without lines.
        if (d.infGTV.Count() > 0)
            c.linhas = QStringList{QStringLiteral("Documento    : ") + d.infGTV.GetItem(0)->nDoc,
                                   QStringLiteral("Identificador: ") + d.infGTV.GetItem(0)->id};
        return c;
    }
    case E::teComprEntrega:
        return {desc,
                {QStringLiteral("Documento: ") + d.nDoc, QStringLiteral("Nome     : ") + d.xNome,
                 QStringLiteral("Latitude : ") + coordenada(d.latitude),
                 QStringLiteral("Longitude: ") + coordenada(d.longitude)}};
    case E::teCancComprEntrega:
        // The protocol is read from nProtCE here, whereas the other three cancellation events read
        // it from nProt.
        return {desc, {QStringLiteral("Protocolo do Evento de Cancelamento: ") + d.nProtCE}};
    case E::teInsucessoEntregaCTe:
        // The reason on the last line has two sources: for tmOutro the code says nothing specific,
        // so the free text in xJustMotivo is printed; for the other values the code's own
        // description is used.
        return {desc,
                {QStringLiteral("Protocolo: ") + d.nProt,
                 QStringLiteral("Data/Hora: ") + ImpressaoCTe::FormatarDataHora(d.dhTentativaEntrega),
                 QStringLiteral("Tentativa: ") + QString::number(d.nTentativa),
                 QStringLiteral("Latitude : ") + coordenada(d.latitude),
                 QStringLiteral("Longitude: ") + coordenada(d.longitude),
                 QStringLiteral("Motivo   : ")
                     + (d.tpMotivo == TtpMotivo::tmOutro ? d.xJustMotivo : TpMotivoCTeToDescricao(d.tpMotivo))}};
    case E::teCancInsucessoEntregaCTe:
        return {desc, {QStringLiteral("Protocolo do Evento de Cancelamento: ") + d.nProt}};
    default: return {QStringLiteral("CONDICÕES DE USO"), {}};
    }
}

// A memo column of the corrections table, its caption above it (filled by PreencheColunas).
Texto &Coluna(Banda &b, double x, double w, const QString &titulo, const QString &nome,
              Qt::Alignment al = Qt::AlignLeft | Qt::AlignTop)
{
    // The caption covers 4.5 to 8 and the memo starts at 8.5, which leaves the top of the band to
    // the title that Montar puts there through CabecalhoEvento.
    Texto &t = b.rotulo(QRectF(x, 4.5, w, 3.5), titulo);
    // Only the horizontal side of al is passed on to the caption. AlignRight with AlignTop, as the
    // item column asks for, becomes AlignRight with AlignVCenter, so the caption stands over the
    // numbers but is centred in its own height.
    t.tamanho(6.5).negrito().alinha((al & Qt::AlignRight) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // Derived from the memo's name, so rlmCampoAlterado has the caption rlmCampoAlteradoTitulo and
    // the two can be looked up separately.
    t.nome = nome + QStringLiteral("Titulo");
    Texto &m = b.memo(QRectF(x, 8.5, w, 4));
    m.tamanho(7).alinha(al);
    m.nome = nome;
    return m;
}

} // namespace

// ---------------------------------------------------------------- base

QString TfrmCTeDAEventoRL::TituloPDF() const
{
    return fpCTe ? QStringLiteral("DACTE - Conhecimento nº ") + Numero(fpCTe->ide.nCT) : QString();
}

QString TfrmCTeDAEventoRL::AssuntoPDF() const
{
    return fpCTe ? ImpressaoCTe::DescricaoPDF(*fpCTe) : QString();
}

// ---------------------------------------------------------------- portrait layout

TfrmCTeDAEventoRLRetrato::TfrmCTeDAEventoRLRetrato()
{
    // Distribuir gets the addresses of the members so that it can set them. The lists are in page
    // order, the same order that Bandas returns; a band moved in one place has to be moved in the
    // other.
    relatorio::Relatorio &r = RLCTeEvento;
    rlb_01_Titulo = &r.cabecalhoPagina();
    rlb_02_Documento = &r.titulo();
    ZIDeBandasImpressao::Distribuir(r, TipoBanda::CabecalhoColunas,
                                    {&rlb_03_Emitente, &rlb_04_Tomador, &rlb_05_Evento, &rlb_06_Condicoes, &rlb_07_Correcao});
    ZIDeBandasImpressao::Distribuir(r, TipoBanda::RodapeColunas, {&rlb_08_HeaderItens, &RLb_09_Itens});
    rlb_10_Sistema = &r.resumo();
    // This layout has nothing to print for each record: its content sits in the page header,
    // title, column headers, column footers and summary. The detail band is therefore flattened
    // and hidden.
    r.detalhe().altura = 0;
    r.detalhe().visivel = false;
}

TfrmCTeDAEventoRL::Fabrica TfrmCTeDAEventoRLRetrato::Layout()
{
    // Nothing is built here; each call of the returned function creates a fresh form.
    return [] { return std::make_unique<TfrmCTeDAEventoRLRetrato>(); };
}

std::vector<Banda *> TfrmCTeDAEventoRLRetrato::Bandas() const
{
    return {rlb_01_Titulo, rlb_02_Documento, rlb_03_Emitente, rlb_04_Tomador, rlb_05_Evento,
            rlb_06_Condicoes, rlb_07_Correcao, rlb_08_HeaderItens, RLb_09_Itens, rlb_10_Sistema};
}

// Montar uses this text twice, in the page header and as the heading of the event band. EPEC is
// the exception: its event band has a literal of its own, without the " - EPEC" ending.
QString TfrmCTeDAEventoRLRetrato::TituloEvento(TZIDeTipoEvento tipo)
{
    switch (tipo) {
    case E::teCCe: return QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    case E::teCancelamento: return QStringLiteral("CANCELAMENTO");
    case E::teEPEC: return QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
    case E::teMultiModal: return QStringLiteral("REGISTROS DO MULTIMODAL");
    case E::tePrestDesacordo: return QStringLiteral("PRESTAÇÃO DE SERVIÇO EM DESACORDO");
    case E::teCancPrestDesacordo: return QStringLiteral("CANCELAMENTO PRESTAÇÃO DE SERVIÇO EM DESACORDO");
    case E::teGTV: return QStringLiteral("INFORMAÇÕES DA GTV");
    case E::teComprEntrega: return QStringLiteral("COMPROVANTE DE ENTREGA");
    case E::teCancComprEntrega: return QStringLiteral("CANCELAMENTO DO COMPROVANTE DE ENTREGA");
    case E::teInsucessoEntregaCTe: return QStringLiteral("INSUCESSO NA ENTREGA");
    case E::teCancInsucessoEntregaCTe: return QStringLiteral("CANCELAMENTO DO INSUCESSO NA ENTREGA");
    default: return QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    }
}

// Has to accept the same types as the cases of CondicoesDoEvento. A type missing here prints no
// text although one exists, and a type added only here gets the default title with no lines.
bool TfrmCTeDAEventoRLRetrato::TipoComCondicoes(TZIDeTipoEvento tipo)
{
    switch (tipo) {
    case E::teCCe:
    case E::teCancelamento:
    case E::teEPEC:
    case E::teMultiModal:
    case E::tePrestDesacordo:
    case E::teCancPrestDesacordo:
    case E::teGTV:
    case E::teComprEntrega:
    case E::teCancComprEntrega:
    case E::teInsucessoEntregaCTe:
    case E::teCancInsucessoEntregaCTe: return true;
    default: return false;
    }
}

void TfrmCTeDAEventoRLRetrato::Montar()
{
    using namespace ImpressaoCTe;
    TZIDeCTeDACTeRL &c = *fpDACTe;
    const TInfEvento &ev = fpEventoCTe->InfEvento;
    const TRetInfEvento &ret = fpEventoCTe->RetInfEvento;
    // The antesImprimir callbacks set further down go on using this report after Montar has
    // returned, so r must refer to the member and never to a local copy.
    relatorio::Relatorio &r = RLCTeEvento;
    r.tituloDocumento = QStringLiteral("Evento: ") + Numero(ev.nSeqEvento);
    // The bands are laid out to this width, and the last column of the corrections table takes
    // whatever remains of it.
    const double W = r.larguraUtil();
    const bool homologacao = ev.tpAmb == TZIDeTipoAmbiente::taHomologacao;
    const bool comCondicoes = TipoComCondicoes(ev.tpEvento);

    // Title: the event type and the two fixed lines, in a frame.
    ZIDeEventoRL::BandaTitulo(
        *rlb_01_Titulo, W,
        {TituloEvento(ev.tpEvento),
         QStringLiteral("Não possui valor fiscal, simples representação do evento indicado abaixo."),
         QStringLiteral("CONSULTE A AUTENTICIDADE DO EVENTO NO SITE DA SEFAZ AUTORIZADORA.")});

    // The CT-e: identification, key and its bar code.
    Banda &d = *rlb_02_Documento;
    // Called with or without a CT-e, as the flag passes that on to the band; only the contents
    // below depend on the pointer.
    ZIDeEventoRL::BandasDoDocumento({&d}, U(90), fpCTe != nullptr);
    if (fpCTe) {
        const TCTe &cte = *fpCTe;
        // Used twice below: grouped by FormatarChave for reading, and bare as the last value.
        const QString chave = ZIDeDFeUtil::CaracteresChave(cte.infCte.Id);
        ZIDeEventoRL::BandaDocumento(d, W,
                                     {QStringLiteral("CONHECIMENTO DE TRANSPORTE ELETRÔNICO - CT-e"),
                                      QStringLiteral("rllTituloCTe"), QString::number(cte.ide.mod),
                                      QString::number(cte.ide.serie), Numero(cte.ide.nCT), QStringLiteral("rllNumCTe"),
                                      FormatarDataHora(cte.ide.dhEmi), FormatarChave(chave), chave});
    }

    // Issuer and taker.
    ZIDeEventoRL::BandasDoDocumento({rlb_03_Emitente, rlb_04_Tomador}, U(120), fpCTe != nullptr);
    // Tomador may still return an empty party here, for a CT-e whose taker cannot be resolved; the
    // band is then filled with captions and empty values.
    if (fpCTe) {
        const TCTe &cte = *fpCTe;
        ZIDeEventoRL::BandaParte(
            *rlb_03_Emitente, W,
            ParteImpressa(QStringLiteral("EMITENTE"), QStringLiteral("Emitente"), QStringLiteral("CNPJ"),
                          ParteDe(cte.emit.xNome, cte.emit.CNPJCPF, cte.emit.enderEmit, cte.emit.enderEmit.fone,
                                  cte.emit.IE)));
        ZIDeEventoRL::BandaParte(*rlb_04_Tomador, W,
                                 ParteImpressa(QStringLiteral("TOMADOR DO SERVIÇO"), QStringLiteral("Tomador"),
                                               QStringLiteral("CNPJ / CPF"), Tomador(cte)));
    }
    // Created in every case and hidden at first, so the control can be found by name even when no
    // watermark is set. It spans the whole taker band, whose height is the same U(120).
    relatorio::Imagem &marca = rlb_04_Tomador->imagem(QRectF(0, 0, W, U(120)), QImage(), relatorio::ModoImagem::Escala);
    marca.nome = QStringLiteral("rliMarcaDagua1");
    marca.marcaDagua = true;
    marca.visivel = false;
    // isFile also rules out a directory. A file that exists but cannot be read as a picture gives
    // a null QImage, and the control then stays hidden.
    if (!c.MarcadAgua.isEmpty() && QFileInfo(c.MarcadAgua).isFile()) {
        marca.imagem = QImage(c.MarcadAgua);
        marca.visivel = !marca.imagem.isNull();
    }

    // The event and the authority's answer.
    TDFeReportFortes::BandaEvento(
        *rlb_05_Evento, W,
        {ev.tpEvento == E::teEPEC ? QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA") : TituloEvento(ev.tpEvento),
         QString::number(ev.ObterCOrgao()), ZIDeEventoRL::Ambiente(ev.tpAmb), FormatarDataHora(ev.dhEvento), ev.ObterTpEventoStr(),
         ev.ObterDescEvento(), QString::number(ev.nSeqEvento),
         QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo, QStringLiteral("N° PROTOCOLO"),
         ret.nProt + QLatin1Char(' ') + FormatarDataHora(ret.dhRegEvento)});

    // The homologation banner and the event type's own text.
    Banda &k = *rlb_06_Condicoes;
    k.altura = U(137);
    // The two reasons are independent. A test event of a type without a text shows the band for
    // the banner alone, a production event of that type hides it, and a type with a text shows it
    // in both environments.
    k.visivel = comCondicoes || homologacao;
    const Condicoes cond = comCondicoes ? CondicoesDoEvento(ev) : Condicoes{QStringLiteral("CONDICÕES DE USO"), {}};
    ZIDeEventoRL::BandaTexto(k, W,
                             {QStringLiteral("rllHomologacao"), cond.titulo, QStringLiteral("rllTituloCondicoes"),
                              QStringLiteral("rlmCondicoes"), kFonteMemo, 6, cond.linhas, homologacao, true,
                              comCondicoes});

    // The corrections of a correction letter.
    Banda &co = *rlb_07_Correcao;
    co.altura = U(352);
    // Visibility alone makes this band special to the correction letter: the columns below are
    // built and filled for other types as well, from whatever infCorrecao holds.
    co.visivel = ev.tpEvento == E::teCCe;
    TDFeReportFortes::CabecalhoEvento(co, W, QStringLiteral("CORREÇÃO"), QStringLiteral("rllTituloCorrecao"));
    // Four parallel lists: each pass of the loop appends one value to each, so the same index in
    // all four belongs to one correction. Skipping an empty value would shift the rows below it.
    // The columns they fill start at 0, 15, 57 and 99; the third, for instance, ends at 57 + 40 =
    // 97, leaving a gap of 2 before the last.
    QStringList itens, grupos, campos, valores;
    for (const TInfCorrecaoCollectionItem *i : ev.detEvento.infCorrecao) {
        itens << QString::number(i->nroItemAlterado);
        grupos << i->grupoAlterado;
        campos << i->campoAlterado;
        valores << i->valorAlterado;
    }
    // One row a correction: the cells of a row start on one line whatever wraps.
    relatorio::PreencheColunas(
        {&Coluna(co, 0, 12, QStringLiteral("ITEM"), QStringLiteral("rlmNumItemAlterado"),
                 Qt::AlignRight | Qt::AlignTop),
         &Coluna(co, 15, 40, QStringLiteral("GRUPO"), QStringLiteral("rlmGrupoAlterado")),
         &Coluna(co, 57, 40, QStringLiteral("CAMPO"), QStringLiteral("rlmCampoAlterado")),
         &Coluna(co, 99, W - 99, QStringLiteral("VALOR"), QStringLiteral("rlmValorAlterado"))},
        {itens, grupos, campos, valores});
    // The document, its parties, the event and the corrections head the first page
    // only: a table longer than the page goes on under the next page's title rather
    // than printing every band above it again.
    for (Banda *b : {rlb_03_Emitente, rlb_04_Tomador, rlb_05_Evento, rlb_06_Condicoes, rlb_07_Correcao})
        b->antesImprimir = [&r](Banda &) { return r.paginaAtual() == 1; };

    // The empty item bands of the documents table.
    rlb_08_HeaderItens->altura = U(16);
    TDFeReportFortes::BandaItensEvento(*RLb_09_Itens, W);

    // Printing moment and system line.
    TDFeReportFortes::BandaSistemaEvento(*rlb_10_Sistema, W, FormatarDataHora(QDateTime::currentDateTime()),
                                         c.Sistema + QStringLiteral(" - ") + c.Usuario);
}

} // namespace cte
