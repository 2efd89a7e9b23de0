/*
 * Lays one NF-e event out on A4 by filling four bands of the report: page header, title, summary
 * and page footer. Montar does this in one pass, with y running down the title band in millimetres
 * as rows of boxes are added, and the band's height taken from y at the end. The event type
 * decides which optional boxes appear and what they say; the issuer and recipient blocks need a
 * note. Texts are collected on the way so that the font settings can be applied last.
 */
#include "nfe/danfe/ZIDeNFeDANFeEventoRLRetrato.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Colunas.h"

#include <QDateTime>
#include <QFileInfo>

using namespace relatorio;
using namespace ZIDeUtilImpressao;

namespace {

constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }
constexpr double AlturaCampo = 8;

// Invalid dates and those before 1900 come out as an empty string, so 30/12/1899 prints as a
// blank. Montar also relies on that empty text to hide the registration time.
QString DataHora(const QDateTime &d)
{
    return d.isValid() && d.date() >= QDate(1900, 1, 1) ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString Endereco(const TenderEmit &e)
{
    return e.xLgr + QStringLiteral(", ") + e.nro + (e.xCpl.isEmpty() ? QString() : QLatin1Char(' ') + e.xCpl);
}

// Adds boxes to one band and remembers the value texts. The band keeps the elements; valores holds
// only plain pointers to them, so it must not outlive the band.
struct Construtor {
    Banda &b;
    double W;
    std::vector<Texto *> valores;
    Texto &Campo(double x, double y, double w, const QString &titulo, const QString &valor, const QString &nome)
    {
        Texto &v = TDFeReportFortes::Caixa(b, {AlturaCampo, 2.4, 5, 3.6, 4, 9}, x, y, w, titulo, valor, nome);
        valores.push_back(&v);
        return v;
    }
    Texto &TituloCaixa(double y, const QString &t, const QString &nome)
    {
        Texto &x = b.rotulo(QRectF(0, y, W, 3.6), t);
        x.tamanho(7).negrito();
        x.nome = nome;
        return x;
    }
};

} // namespace

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato() = default;
TfrlDANFeEventoRLRetrato::~TfrlDANFeEventoRLRetrato() = default;

void TfrlDANFeEventoRLRetrato::Registrar()
{
    TZIDeNFeDANFeRL::RegistrarLayoutEvento([] { return std::make_unique<TfrlDANFeEventoRLRetrato>(); });
}

std::vector<Banda *> TfrlDANFeEventoRLRetrato::Bandas() const
{
    auto &r = const_cast<Relatorio &>(RLEvento);
    return {&r.titulo(), &r.cabecalhoPagina(), &r.resumo(), &r.rodapePagina()};
}

// Expects fpDANFe and fpEvento to be set and the margins already applied by Compor; fpNFe may be
// null. Nothing is cleared before elements are added, so call it once per form.
void TfrlDANFeEventoRLRetrato::Montar()
{
    // Static because the report is handed its address, which has to stay valid after Montar
    // returns.
    static ZIDeDANFCeComum::FonteUmaLinha umaLinha;
    TZIDeNFeDANFeRL &c = *fpDANFe;
    const NFeEvento::TInfEvento &ev = fpEvento->infEvento;
    const NFeEvento::TDetEvento &det = ev.detEvento;
    const NFeEvento::TRetInfEvento &ret = fpEvento->RetInfEvento;
    RLEvento.papel = Papel::A4();
    RLEvento.tituloDocumento = QStringLiteral("Danfe Retrato ");
    RLEvento.setFonte(&umaLinha);
    // Read after the paper is set and the margins applied, because the boxes below are sized as
    // shares of it.
    const double W = RLEvento.larguraUtil();
    std::vector<Texto *> todos;

    // Header: logo, title and the two fixed lines.
    Banda &cab = RLEvento.cabecalhoPagina();
    Imagem &logo = cab.imagem(QRectF(0, 0, U(80), U(60)), QImage());
    logo.nome = QStringLiteral("rliLogo");
    const bool temLogo = TDFeReportFortes::CarregarImagemLogo(logo, c.Logo);
    logo.visivel = temLogo;
    // Both cases end at the same right edge: 88 + 650 and 8 + 730 pixels are each 738.
    const double xt = temLogo ? U(88) : U(8), wt = temLogo ? U(650) : U(730);
    Texto &titulo = cab.rotulo(QRectF(xt, 0, wt, 6), {});
    titulo.tamanho(12).negrito().alinha(Qt::AlignCenter);
    titulo.nome = QStringLiteral("rllTitulo");
    Texto &l1 = cab.rotulo(QRectF(xt, 6.5, wt, 4),
                           QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."));
    l1.tamanho(9).alinha(Qt::AlignCenter);
    l1.nome = QStringLiteral("rllLinha1");
    Texto &l2 = cab.rotulo(QRectF(xt, 10.5, wt, 4), QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."));
    l2.tamanho(9).alinha(Qt::AlignCenter);
    l2.nome = QStringLiteral("rllLinha2");
    cab.altura = std::max(16.0, temLogo ? U(62) : 0.0);
    todos.insert(todos.end(), {&titulo, &l1, &l2});

    Banda &tit = RLEvento.titulo();
    Construtor k{tit, W, {}};
    double y = 1;
    // The note, from its key.
    const QString chave = ZIDeDFeUtil::CaracteresChave(ev.chNFe);
    todos.push_back(&k.TituloCaixa(y, QStringLiteral("NOTA FISCAL ELETRÔNICA"), QStringLiteral("rllNFe")));
    y += 4;
    // A sixth of the width: the first four fields take one sixth each and the version field takes
    // the two that remain.
    const double w5 = W / 6;
    k.Campo(0, y, w5, QStringLiteral("MODELO"), chave.mid(20, 2), QStringLiteral("rllModelo"));
    k.Campo(w5, y, w5, QStringLiteral("SÉRIE"), chave.mid(22, 3), QStringLiteral("rllSerie"));
    k.Campo(2 * w5, y, w5, QStringLiteral("NÚMERO"),
            chave.mid(25, 3) + QLatin1Char('.') + chave.mid(28, 3) + QLatin1Char('.') + chave.mid(31, 3),
            QStringLiteral("rllNumNFe"));
    k.Campo(3 * w5, y, w5, QStringLiteral("MÊS / ANO DA EMISSÃO"), chave.mid(4, 2) + QLatin1Char('/') + chave.mid(2, 2),
            QStringLiteral("rllEmissao"));
    k.Campo(4 * w5, y, W - 4 * w5, QStringLiteral("VERSÃO DO EVENTO"), ev.verEvento, QStringLiteral("rllVersao"));
    y += AlturaCampo;
    k.Campo(0, y, W / 2, QStringLiteral("CHAVE DE ACESSO"), ZIDeDFeUtil::FormatarChaveAcesso(chave), QStringLiteral("rllChave"));
    tit.retangulo(QRectF(W / 2, y, W / 2, 14));
    CodigoBarras &barras = tit.codigoBarras(QRectF(W / 2 + 3, y + 1, W / 2 - 6, 12), TipoCodigo::Code128, ev.chNFe);
    barras.nome = QStringLiteral("rlbCodigoBarras");
    // Clears the bar code's frame, 14 high, plus a gap of 2; the key's own box on the left is only
    // 8 high.
    y += 16;

    // The event and its registration.
    todos.push_back(&k.TituloCaixa(y, QStringLiteral("EVENTO"), QStringLiteral("rllEvento")));
    y += 4;
    Texto &nomeEvento = k.Campo(0, y, W, QStringLiteral("NOME DO EVENTO"), {}, QStringLiteral("rllNomeEvento"));
    y += AlturaCampo;
    const double w3 = W / 3;
    k.Campo(0, y, w3, QStringLiteral("ORGAO"), QString::number(ev.ObterCOrgao()), QStringLiteral("rllOrgao"));
    k.Campo(w3, y, w3, QStringLiteral("AMBIENTE"),
            ev.tpAmb == TZIDeTipoAmbiente::taProducao ? QStringLiteral("PRODUÇÃO")
                                                      : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"),
            QStringLiteral("rllAmbiente"));
    k.Campo(2 * w3, y, W - 2 * w3, QStringLiteral("DATA / HORA DO EVENTO"), DataHora(ev.dhEvento), QStringLiteral("rllDataHoraEvento"));
    y += AlturaCampo;
    k.Campo(0, y, w3, QStringLiteral("EVENTO"), ev.ObterTpEventoStr(), QStringLiteral("rllTipoEvento"));
    k.Campo(w3, y, w3, QStringLiteral("DESCRIÇÃO DO EVENTO"), ev.ObterDescEvento(), QStringLiteral("rllDescricaoEvento"));
    k.Campo(2 * w3, y, W - 2 * w3, QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(ev.nSeqEvento),
            QStringLiteral("rllSequenciaEvento"));
    y += AlturaCampo;
    Texto &status = k.Campo(0, y, w3, QStringLiteral("STATUS"),
                            QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo, QStringLiteral("rllStatus"));
    // With cStat at 0 and no reason the text would read "0 - ", so the value is hidden.
    status.visivel = ret.cStat != 0;
    k.Campo(w3, y, w3, QStringLiteral("PROTOCOLO"), ret.nProt, QStringLiteral("rllProtocolo"));
    Texto &registro = k.Campo(2 * w3, y, W - 2 * w3, QStringLiteral("DATA / HORA DO REGISTRO"), DataHora(ret.dhRegEvento),
                              QStringLiteral("rllDataHoraRegistro"));
    registro.visivel = !registro.texto.isEmpty();
    y += AlturaCampo + 2;

    const TZIDeTipoEvento tp = ev.tpEvento;
    using E = TZIDeTipoEvento;
    const bool cce = tp == E::teCCe;
    const bool comJustificativa = tp == E::teCancelamento || tp == E::teManifDestConfirmacao || tp == E::teManifDestCiencia
        || tp == E::teManifDestDesconhecimento || tp == E::teManifDestOperNaoRealizada;
    const bool epec = tp == E::teEPECNFe;
    const bool semCondicoes = tp == E::teInsucessoEntregaNFe || tp == E::teCancInsucessoEntregaNFe
        || tp == E::teConcFinanceira || tp == E::teCancConcFinanceira;
    // The nomeado types show only their own boxes: a correction letter the conditions and the
    // correction, EPEC the conditions, cancellation and the four recipient statements the
    // justification. Any other type shows all three, minus conditions and correction for the
    // semCondicoes types. teCancSubst, for example, gets all the boxes, and those its case sets no
    // text for stay empty.
    const bool nomeado = cce || comJustificativa || epec;
    const bool mostraJustificativa = nomeado ? comJustificativa : true;
    const bool mostraCondicoes = (nomeado ? (cce || epec) : true) && !semCondicoes;
    const bool mostraCaptionCorrecao = (nomeado ? cce : true) && !semCondicoes;
    // The caption goes in the title band and the text in the summary, so this flag and the one
    // above must agree or one would print without the other.
    const bool mostraCorrecao = (nomeado ? cce : true) && !semCondicoes;

    QString titulo1 = det.descEvento;
    QString justificativa, legenda = QStringLiteral("CONDIÇÕES DE USO"), condicoes, correcao;
    const QString quebra = QStringLiteral("\n");
    // Only the texts are chosen here; the flags above decide whether they are printed, so a new
    // event type has to be considered in both places. Types without a case keep det.descEvento as
    // the name and leave the texts empty.
    switch (tp) {
    case E::teCCe:
        condicoes = ZIDeDANFCeComum::TrocaQuebra(c, det.xCondUso);
        condicoes.replace(QStringLiteral(": I"), QStringLiteral(":") + quebra + QStringLiteral("I"));
        correcao = ZIDeDANFCeComum::TrocaQuebra(c, det.xCorrecao);
        break;
    case E::teCancelamento:
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada: justificativa = det.xJust; break;
    case E::teEPECNFe:
        titulo1 = QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
        legenda = QStringLiteral("DESCRIÇÃO");
        // The labels are padded to 16 characters before the colon, so that the colons line up in a
        // fixed-pitch font such as Courier New.
        condicoes = QStringLiteral("Destinatário    : ") + det.dest.CNPJCPF + quebra + QStringLiteral("Valor da Nota   : ")
            + FormatFloatBr(det.vNF) + quebra + QStringLiteral("Valor do ICMS   : ") + FormatFloatBr(det.vICMS) + quebra
            + QStringLiteral("Valor do ICMS ST: ") + FormatFloatBr(det.vST);
        break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
        legenda = QStringLiteral("Identificação do Pedido Cancelado");
        condicoes = det.idPedidoCancelado;
        break;
    case E::teCancSubst: justificativa = det.xJust + quebra + det.chNFeRef; break;
    case E::teComprEntregaNFe:
        legenda = QStringLiteral("DESCRIÇÃO");
        condicoes = QStringLiteral("Destinatário: ") + det.xNome + quebra + QStringLiteral("Data/Hora   : ")
            + det.dhEntrega.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + quebra + QStringLiteral("Num. Doc.   : ") + det.nDoc;
        break;
    case E::teAtorInteressadoNFe: {
        legenda = QStringLiteral("ATOR");
        QStringList l;
        for (int i = 0; i < det.autXML.Count(); ++i)
            l << QStringLiteral("CNPJ/CPF: ") + det.autXML.GetItem(i)->CNPJCPF;
        condicoes = l.join(quebra);
        break;
    }
    case E::teInsucessoEntregaNFe:
    case E::teCancInsucessoEntregaNFe: justificativa = det.xJustMotivo; break;
    default: break;
    }
    titulo.texto = titulo1;
    nomeEvento.texto = titulo1;

    if (mostraJustificativa) {
        todos.push_back(&k.TituloCaixa(y, QStringLiteral("JUSTIFICATIVA"), QStringLiteral("rllJustificativaTitulo")));
        y += 4;
        // The frame's height comes from the text, so the memo is created with a provisional
        // height, given its font size before measuring, and then stretched. Text 12 high gives a
        // frame of 13, a memo of 12 and moves y by 15; text 5 high gets the minimum frame of 8 and
        // moves y by 10.
        Texto &m = tit.memo(QRectF(1, y + 0.5, W - 2, 4), justificativa);
        m.nome = QStringLiteral("rlmJustificativa");
        m.tamanho(9);
        todos.push_back(&m);
        const double h = std::max(8.0, ZIDeDANFCeComum::AlturaTexto(m) + 1);
        m.ret.setHeight(h - 1);
        tit.retangulo(QRectF(0, y, W, h)).nome = QStringLiteral("rlsJustificativa");
        y += h + 2;
    }

    // Issuer and recipient, only with the note.
    if (fpNFe) {
        // Captures y by reference, so each call continues below the previous one: 4 for the title,
        // three rows of 8 and a gap of 2 add 30. pre names the title and prefixes the field names,
        // as in rllEmitNome.
        auto pessoa = [&](const QString &cap, const QString &pre, const QString &nome, const QString &doc, const TenderEmit &e,
                          const QString &ie) {
            todos.push_back(&k.TituloCaixa(y, cap, pre));
            y += 4;
            k.Campo(0, y, W * 0.7, QStringLiteral("NOME / RAZÃO SOCIAL"), nome, pre + QStringLiteral("Nome"));
            k.Campo(W * 0.7, y, W * 0.3, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(doc), pre + QStringLiteral("CNPJ"));
            y += AlturaCampo;
            k.Campo(0, y, W * 0.5, QStringLiteral("ENDEREÇO"), Endereco(e), pre + QStringLiteral("Endereco"));
            k.Campo(W * 0.5, y, W * 0.3, QStringLiteral("BAIRRO"), e.xBairro, pre + QStringLiteral("Bairro"));
            k.Campo(W * 0.8, y, W * 0.2, QStringLiteral("CEP"), e.CEP ? FormatarCEP(e.CEP) : QString(), pre + QStringLiteral("CEP"));
            y += AlturaCampo;
            k.Campo(0, y, W * 0.4, QStringLiteral("MUNICÍPIO"), e.xMun, pre + QStringLiteral("Cidade"));
            k.Campo(W * 0.4, y, W * 0.2, QStringLiteral("FONE / FAX"), FormatarFone(e.fone), pre + QStringLiteral("Fone"));
            k.Campo(W * 0.6, y, W * 0.1, QStringLiteral("UF"), e.UF, pre + QStringLiteral("UF"));
            k.Campo(W * 0.7, y, W * 0.3, QStringLiteral("INSCRIÇÃO ESTADUAL"), ie, pre + QStringLiteral("IE"));
            y += AlturaCampo + 2;
        };
        pessoa(QStringLiteral("EMITENTE"), QStringLiteral("rllEmit"), fpNFe->emit.xNome, fpNFe->emit.CNPJCPF,
               fpNFe->emit.enderEmit, fpNFe->emit.IE);
        pessoa(QStringLiteral("DESTINATÁRIO / REMETENTE"), QStringLiteral("rllDest"), fpNFe->dest.xNome,
               fpNFe->dest.CNPJCPF, fpNFe->dest.enderDest, fpNFe->dest.IE);
    }

    if (mostraCondicoes) {
        todos.push_back(&k.TituloCaixa(y, legenda, QStringLiteral("rllCondicoes")));
        y += 4;
        Texto &m = tit.memo(QRectF(1, y + 0.5, W - 2, 4), condicoes);
        m.nome = QStringLiteral("rlmCondicoes");
        m.tamanho(8);
        todos.push_back(&m);
        const double h = std::max(8.0, ZIDeDANFCeComum::AlturaTexto(m) + 1);
        m.ret.setHeight(h - 1);
        tit.retangulo(QRectF(0, y, W, h)).nome = QStringLiteral("rlsCondicoes");
        y += h + 2;
    }
    // Ends the title band, so the correction text at the top of the summary follows directly under
    // its title.
    if (mostraCaptionCorrecao) {
        todos.push_back(&k.TituloCaixa(y, QStringLiteral("CORREÇÃO"), QStringLiteral("rllCorrecao")));
        y += 4;
    }
    tit.altura = y;

    Banda &res = RLEvento.resumo();
    if (mostraCorrecao) {
        Texto &m = res.memo(QRectF(1, 0.5, W - 2, 4), correcao);
        m.nome = QStringLiteral("rlmCorrecao");
        m.tamanho(9);
        todos.push_back(&m);
        const double h = std::max(8.0, ZIDeDANFCeComum::AlturaTexto(m) + 1);
        m.ret.setHeight(h - 1);
        res.retangulo(QRectF(0, 0, W, h)).nome = QStringLiteral("rlsCorrecao");
        res.altura = h;
    } else {
        res.visivel = false;
    }

    // Footer: user and system lines.
    Banda &rod = RLEvento.rodapePagina();
    rod.altura = 4;
    rod.linha(QRectF(0, 0.3, W, 0));
    Texto &usuario = rod.rotulo(QRectF(0, 0.6, W / 2, 3),
                                QStringLiteral("DATA / HORA DA IMPRESSÃO: ")
                                    + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                    + QStringLiteral(" - ") + c.Usuario);
    usuario.nome = QStringLiteral("rllUsuario");
    usuario.tamanho(6);
    // Without a user the whole line goes, the printing time included.
    usuario.visivel = !c.Usuario.isEmpty();
    Texto &sistema = rod.rotulo(QRectF(W / 2, 0.6, W / 2, 3), c.Sistema);
    sistema.nome = QStringLiteral("rllSistema");
    sistema.tamanho(6).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sistema.visivel = !c.Sistema.isEmpty();
    todos.insert(todos.end(), {&usuario, &sistema});

    // Watermark, centred on the page.
    if (!c.MarcadAgua.isEmpty() && QFileInfo::exists(c.MarcadAgua)) {
        // MarcadAgua is a file path. A file that exists but cannot be read as an image gives a
        // null QImage, and the page prints without the mark.
        QImage marca(c.MarcadAgua);
        if (!marca.isNull()) {
            Imagem &img = tit.imagem(QRectF(W / 4, 10, W / 2, 60), marca);
            img.nome = QStringLiteral("rliMarcaDagua1");
            img.marcaDagua = true;
        }
    }

    // Fonts by the setting; values bold per Fonte.Negrito.
    todos.insert(todos.end(), k.valores.begin(), k.valores.end());
    // Catches texts of the title band that were not listed on the way, such as the captions Caixa
    // draws beside the value it returns. The search keeps a text from entering twice, which under
    // Courier New would shrink it by two points.
    for (const auto &e : tit.elementos())
        if (auto *t = dynamic_cast<Texto *>(e.get()); t && std::find(todos.begin(), todos.end(), t) == todos.end())
            todos.push_back(t);
    // Has to precede the fitting below, which depends on the final family and size.
    AplicarFamiliaFonte(todos, c.Fonte.Nome);
    // Long names and addresses print smaller, and wrap under the caption when even
    // that is not enough (the value's box starts 3.6 below its frame's top, the
    // caption ends 2.7 below it).
    for (Texto *v : k.valores) {
        v->negrito(c.Fonte.Negrito);
        // Raising the top by 0.8 lets the value start 2.8 below the frame's top, just under the
        // caption's end at 2.7.
        CabeOuQuebra(*v, v->ret.adjusted(0, -0.8, 0, 0), 6, 4);
    }
}
