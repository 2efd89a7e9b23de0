/*
 * Builds and fills the portrait A4 DACTE as a stack of named bands. Montar draws each band in
 * print order and hangs a callback on it; when printing starts, Inicio picks the bands the
 * document needs, loads the carried documents and counts the pages, and the callbacks then fill
 * labels by name and set band heights just before printing. The data bands are page headers over a
 * source with one row per page, so they come round on each page and many callbacks decline after
 * page 1. The documents band keeps its row position, continuation count and printed flag between
 * calls, so Inicio must reset them before a printing. Drawing and filling code are tied by the
 * element names.
 */
#include "cte/print/ZIDeCTeDACTeRLRetrato.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeDACTeRLCampos.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeConversao.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Colunas.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace cte {

using relatorio::Elemento;
using relatorio::Texto;
using relatorio::TipoBanda;
using Bd = relatorio::Banda;
using namespace ImpressaoCTe;
using namespace CamposDACTe;
using namespace DesenhoDACTe;

namespace {

// Report units (1/96 inch) to millimetres.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }
constexpr double W = 196;              // band width, mm
// PreencherDocumentos ends page 1 at this count and Inicio plans the number of pages with it. Both
// must use the same figure, or rows would be left without a page.
constexpr int kLinhasPagina1 = 10;     // document rows on page 1
// Fifty-nine rows at 2.1 mm make the documents band 6.2 + 123.9 + 2 = 132.1 mm high, and it shares
// the page with the header band of about 48.7 mm. Raising this count means checking that sum
// against the paper.
constexpr int kLinhasContinuacao = 59; // on each further page
// The document lines are aligned by padding with blanks, which works only in a font whose
// characters are all equally wide.
const QString kFonteDocumentos = QStringLiteral("Courier New");

QString Valor(Currency v, int mascara) { return FormatarValor(v, mascara); }

// Every page of the report is one row of this source: the layout knows before
// it starts how many pages the carried documents need.
class FontePaginas : public relatorio::FonteDados
{
public:
    // Inicio sets this once the documents table is loaded. The engine takes quantidade() as the
    // number of detail rows, and each row fills one page.
    int paginas = 1;
    int quantidade() const override { return paginas; }
    // The callbacks write the labels themselves, so the rows only need to be counted and every
    // field reads as empty.
    QVariant valor(int, const QString &) const override { return {}; }
};

} // namespace

// The state and routines of the layout. The base keeps the bands by name with their enabled flags,
// after-print hooks and print record; this adds the position in the documents table and the
// filling routines reached through campos. The form owns it, and its lambdas hold its address, so
// it has to stay where it was built.
struct TfrmDACTeRLRetrato::Privado : TBandasDACTe {
    TfrmDACTeRLRetrato &f;
    // The lookup given to campos calls Rotulo anew each time, so campos can be built here although
    // no band exists yet.
    explicit Privado(TfrmDACTeRLRetrato &form)
        : TBandasDACTe(form.RLCTe), f(form), campos(form, [this](const QString &n) { return Rotulo(n); })
    {
    }
    TCamposDACTe campos;

    // Document lines by page (from 1) and column (1 or 2), as PreencherDocumentos laid them out.
    // Kept for LinhasDocumentosPagina and emptied by Inicio.
    std::map<std::pair<int, int>, QStringList> linhasDoc;
    FontePaginas fontePaginas;

    // Rows placed on the current page, counted from page 2 on; page 1 uses a local counter in
    // PreencherDocumentos. The after-print hook puts it back to 0 once it has reached 59.
    int LinhasDocumentos = 0;
    // Set by the documents band's after-print hook. While it is false, a later page starts the
    // table again from row 0, because nothing read on an earlier try reached the paper.
    bool CabecalhoItensImpresso = false;
    // Holds the values band to a single printing: set by its after-print hook, cleared by Inicio.
    bool ValorPrestacaoImpresso = false;
    int linhaAtual = 0; // current row of the documents table
    std::vector<Bd *> rodapes;
    std::map<const Elemento *, QRectF> base; // design frames of the bar stub

    const TCTe &c() const { return *f.CTe; }
    TZIDeCTeDACTeRL &dacte() const { return *f.DACTe; }
    int pagina() const { return f.RLCTe.paginaAtual(); }
    // The small tolerance lets a 3.00 that a decimal conversion left a hair low still count as
    // 3.00.
    bool versao30() const { return c().infCte.versao >= 3.0 - 1e-9; }
    bool mod67() const { return c().ide.mod == 67; }
    Texto *T(const QString &nome) const { return Rotulo(nome); }
    void Define(const QString &nome, const QString &texto) const { campos.Define(nome, texto); }
    // A name that finds no element is passed over, so callers may switch elements without checking
    // first.
    void Mostra(const QString &nome, bool sim) const
    {
        if (Elemento *e = Controle(nome))
            e->visivel = sim;
    }

    // ---- the bands
    void CanhotoPadrao(Bd &b);
    void CanhotoBarra(Bd &b);
    void CanhotoAereo(Bd &b);
    void DivisaoRecibo(Bd &b);
    void Cabecalho(Bd &b);
    void DadosDACTe(Bd &b);
    void DadosDACTeOS(Bd &b);
    void DadosNotaFiscal(Bd &b);
    void ValorPrestacao(Bd &b);
    void HeaderItens(Bd &b);
    void Obs(Bd &b);
    void DadosExcEmitente(Bd &b);
    void Sistema(Bd &b);
    // The bands of particular kinds of CT-e and the modal bands, in their places.
    void Detalhes();
    void DetalhesAntesObs();
    void DetalhesDepoisObs();
    void RodoviarioFracionado();
    void Titulo(Bd &b, double px, const QString &t, const QString &nomeCaixa = {});
    void Estica(Bd &b, const QString &caixa);
    void Parte1(Bd &b, double x, double y, double w, const QString &titulo, const QString &sufixo);
    // The taker's block: name, one address line, municipality, CEP, documents and phone.
    void Tomador(Bd &b, double y, double h, double l, const QString &sufixo);

    // ---- at print time
    void Inicio();
    void Habilitacoes();
    void CarregarTabelaDocumentos();
    void PreencherCabecalho();
    void PreencherPartes();
    void PreencherCarga();
    bool PreencherDocumentos(Bd &b);
    bool PreencherObs(Bd &b);
    void PreencherExcEmitente();
};

// ============================================================ building

void TfrmDACTeRLRetrato::Privado::DivisaoRecibo(Bd &b)
{
    // The dotted cut line.
    for (double x = 0; x < W; x += 2)
        Lin(b, QRectF(x, U(6), 1, 0), x == 0 ? QStringLiteral("rldDivisaoRecibo") : QString());
}

void TfrmDACTeRLRetrato::Privado::CanhotoPadrao(Bd &b)
{
    // 72 units are 19.05 mm. The declaration is drawn at 3.2 mm, under the summary line; the
    // band's callback in Montar moves it up to 1.5 mm when no summary is asked for, so those two
    // positions belong together.
    const double h = U(72);
    Caixa(b, QRectF(0, 0, W, h), QStringLiteral("rlsRecibo"));
    Rot(b, 1, 0.5, 160, 2.8, {}, QStringLiteral("rllResumoCanhotoCTe"), 5.5, true).visivel = false;
    Texto &decl = Rot(b, 1, 3.2, 160, 5,
                      QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU "
                                     "POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"),
                      QStringLiteral("rllRecebemosDe"), 6);
    decl.quebraLinhas = true;
    decl.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    Lin(b, QRectF(0, 8.5, 162, 0));
    Celula(b, 0, 8.5, 54, 5, QStringLiteral("NOME"), {});
    Celula(b, 0, 13.5, 54, 5.5, QStringLiteral("RG"), {});
    Celula(b, 54, 8.5, 54, 10.5, QStringLiteral("ASSINATURA / CARIMBO"), {});
    // Printed as a blank to be completed by hand. That is why these values have no name: no code
    // looks them up.
    Celula(b, 108, 8.5, 54, 5, QStringLiteral("CHEGADA DATA/HORA"), {}).texto = QStringLiteral("__/__/__    __:__");
    Celula(b, 108, 13.5, 54, 5.5, QStringLiteral("SAÍDA DATA/HORA"), {}).texto = QStringLiteral("__/__/__    __:__");
    Caixa(b, QRectF(162, 0, W - 162, h));
    Rot(b, 163, 1, 32, 4, QStringLiteral("CT-E"), QStringLiteral("rllCTe"), 9, true).alinha(Qt::AlignCenter);
    Rot(b, 163, 6.5, 8, 4, QStringLiteral("N."), {}, 7, true);
    // Named apart from the number label of the header band. Labels are looked up by name over the
    // whole layout, so a shared name could not tell the two apart.
    Rot(b, 171, 6.5, 24, 4, {}, QStringLiteral("rllNumCTe2"), 8, true);
    Rot(b, 163, 12, 10, 4, QStringLiteral("SÉRIE:"), {}, 7, true);
    Rot(b, 173, 12, 22, 4, {}, QStringLiteral("rllSerie2"), 8, true);
}

void TfrmDACTeRLRetrato::Privado::CanhotoBarra(Bd &b)
{
    // Laid out for the taller stub (with the summary line); ConfigurarRLBarcode moves
    // the lines up when the summary is off.
    Caixa(b, QRectF(0, 0, W, U(65)), QStringLiteral("rlBarraiCanhoto"));
    // Left empty here and written by Inicio, together with the number, the series and the barcode.
    // The positions are those of the stub without its summary, 65 units or 17.2 mm high; with the
    // summary Inicio adds 20 units and moves the lower part down.
    Texto &decl = Rot(b, 1, 0.8, 120, 5.5, {}, QStringLiteral("RLBarraRecebemosDe"), 6);
    decl.quebraLinhas = true;
    decl.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    // Hidden until Inicio decides. 0.8 + 3.97 + 1.5 puts it at about 6.3 mm, above the limit of
    // the shift, so it stays in place while the lines under it make room.
    Memo(b, QRectF(1, 0.8 + U(15) + 1.5, 120, 3), QStringLiteral("RLBarraResumo"), 5.5).visivel = false;
    auto &bc = b.codigoBarras(QRectF(123, 1, 52, 8.5), relatorio::TipoCodigo::Code128, {});
    bc.nome = QStringLiteral("RLBarraBarcode");
    Rot(b, 176, 0.8, 19, 3, QStringLiteral("CT-E"), QStringLiteral("rllBarraCTe"), 7, true).alinha(Qt::AlignCenter);
    Rot(b, 176, 4, 19, 3, {}, QStringLiteral("rlBarraNumero"), 7, true).alinha(Qt::AlignCenter);
    Rot(b, 176, 7.2, 19, 3, {}, QStringLiteral("rlBarraSERIE"), 7, true).alinha(Qt::AlignCenter);
    // The lower part of the stub starts here, at 10.5 mm. Inicio shifts whatever has its top at
    // 10.4 mm or more, so an element meant to move must be drawn from there down, and one meant to
    // stay must start above.
    Lin(b, QRectF(0, 10.5, W, 0), QStringLiteral("rlBarraLinhaH"));
    Caixa(b, QRectF(0, 10.5, 50, U(65) - 10.5), QStringLiteral("rlBarraData"));
    Cap(b, 1, 11, 48, QStringLiteral("DATA DE RECEBIMENTO"), QStringLiteral("rlBarraDataTitulo"));
    Cap(b, 51, 11, 140, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QStringLiteral("rlBarraAssinaturaTitulo"));
}

void TfrmDACTeRLRetrato::Privado::CanhotoAereo(Bd &b)
{
    const double h = U(116);
    Caixa(b, QRectF(0, 0, W, h));
    Texto &decl = Rot(b, 1, 0.5, W - 2, 4,
                      QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU "
                                     "POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"),
                      QStringLiteral("rllRecebemosDeAereo"), 6);
    decl.quebraLinhas = true;
    // Two boxes of 60 mm take the signatures. The liability text starts at 121 mm and is 196 - 122
    // = 74 mm wide, so it ends 1 mm short of the right edge.
    for (int i = 0; i < 2; ++i) {
        const double x = i * 60.0;
        Caixa(b, QRectF(x, 4.5, 60, 16));
        Rot(b, x + 1, 4.8, 58, 3,
            i == 0 ? QStringLiteral("EXPEDIDOR / REMETENTE") : QStringLiteral("DESTINATÁRIO / RECEBEDOR"), {}, 6, true);
        Cap(b, x + 1, 8, 58, QStringLiteral("NOME"));
        Cap(b, x + 1, 11, 58, QStringLiteral("RG"));
        Cap(b, x + 1, 14, 58, QStringLiteral("DATA / HORA"));
        Cap(b, x + 1, 17, 58, QStringLiteral("ASSINATURA"));
    }
    Texto &resp = Rot(b, 121, 4.8, W - 122, h - 5.5,
                      QStringLiteral("O Transporte coberto por este conhecimento se rege pelo código Brasileiro de "
                                     "Aeronáutica (Lei 7.565 de 19/12/1986), especificamente pelo artigo 235 e "
                                     "seguintes. A responsabilidade do transportador é limitada aos valores "
                                     "estabelecidos por aquela lei, salvo declaração de valor da mercadoria."),
                      QStringLiteral("rllResponsabilidadeAereo"), 5);
    resp.quebraLinhas = true;
    resp.alinhamento = Qt::AlignLeft | Qt::AlignTop;
}

void TfrmDACTeRLRetrato::Privado::Cabecalho(Bd &b)
{
    // 184 units are 48.68 mm. The rows below the title start at 12, 19, 28, 34.5 and 41.5 mm, and
    // the last takes what is left, about 7.2 mm.
    const double h = U(184);
    // Issuer.
    Caixa(b, QRectF(0, 0, 82, 28));
    // An empty picture holds the place. PreencherCabecalho loads the logo into it, or gives its
    // room to the issuer's text when there is none.
    auto &logo = b.imagem(QRectF(1, 1, 26, 26), QImage());
    logo.nome = QStringLiteral("rliLogo");
    Texto &emit = Memo(b, QRectF(28, 1, 53, 7), QStringLiteral("rlmEmitente"), 8);
    emit.negrito();
    Memo(b, QRectF(28, 8, 53, 19), QStringLiteral("rlmDadosEmitente"), 5.5);
    // Title, modal, number row and key barcode.
    Caixa(b, QRectF(82, 0, 58, 12));
    Rot(b, 83, 0.5, 56, 5, QStringLiteral("DACTE"), QStringLiteral("rllTituloDACTe"), 12, true).alinha(Qt::AlignCenter);
    Texto &sub = Rot(b, 83, 5.3, 56, 6.5, QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"),
                     QStringLiteral("rllSubtituloDACTe"), 5.5);
    sub.quebraLinhas = true;
    sub.alinha(Qt::AlignHCenter | Qt::AlignTop);
    Caixa(b, QRectF(140, 0, 28, 12));
    Cap(b, 141, 0.5, 26, QStringLiteral("MODAL")).alinha(Qt::AlignCenter);
    Rot(b, 141, 4.5, 26, 5, {}, QStringLiteral("rllModal"), 8, true).alinha(Qt::AlignCenter);
    const double y2 = 12;
    Celula(b, 82, y2, 12, 7, QStringLiteral("MODELO"), QStringLiteral("rllModelo"));
    Celula(b, 94, y2, 12, 7, QStringLiteral("SÉRIE"), QStringLiteral("rllSerie"));
    Celula(b, 106, y2, 22, 7, QStringLiteral("NÚMERO"), QStringLiteral("rllNumCte"));
    Caixa(b, QRectF(128, y2, 12, 7));
    Cap(b, 128.6, y2 + 0.2, 11, QStringLiteral("FOLHA"));
    Texto &folha = b.numeroPagina(QRectF(128.6, y2 + 3.5, 11, 3.2), QStringLiteral("%3/%4"));
    folha.nome = QStringLiteral("rllPageNumber");
    folha.tamanho(7);
    folha.alinha(Qt::AlignLeft | Qt::AlignVCenter);
    Celula(b, 140, y2, 28, 7, QStringLiteral("DATA E HORA DE EMISSÃO"), QStringLiteral("rllEmissao"), {}, 6.5);
    // Named so that Inicio can widen it over the QR code's place when the document has no QR code;
    // the QR frame below is named so that it can be hidden then.
    Caixa(b, QRectF(82, 19, 86, 9), QStringLiteral("rlsLinhaH03"));
    auto &bc = b.codigoBarras(QRectF(84, 19.6, 82, 7.8), relatorio::TipoCodigo::Code128, {});
    bc.nome = QStringLiteral("rlbCodigoBarras");
    // QR code.
    Caixa(b, QRectF(168, 0, W - 168, 28), QStringLiteral("rlsLinhaV07"));
    auto &qr = b.codigoQR(QRectF(169, 0.5, 27, 27), {});
    qr.nome = QStringLiteral("imgQRCode");
    // Kind of CT-e and key.
    const double y3 = 28;
    Celula(b, 0, y3, 41, 6.5, QStringLiteral("TIPO DO CT-E"), QStringLiteral("rllTipoCte"));
    Celula(b, 41, y3, 41, 6.5, QStringLiteral("TIPO DO SERVIÇO"), QStringLiteral("rllTipoServico"));
    Celula(b, 82, y3, W - 82, 6.5, QStringLiteral("Chave de acesso"), QStringLiteral("rllChave"), {}, 7.5).negrito();
    // 28 + 6.5 = 34.5. PreencherCabecalho recognises the two boxes of this row by that top and by
    // their width of 41 mm, since the frames have no names. A change to this row's geometry has to
    // be made in those comparisons too.
    const double y4 = y3 + 6.5;
    Celula(b, 0, y4, 41, 7, QStringLiteral("TOMADOR DO SERVIÇO"), QStringLiteral("rllTomaServico"),
           QStringLiteral("rllTituloTomaServico"), 6.5);
    Caixa(b, QRectF(41, y4, 41, 7));
    Cap(b, 41.6, y4 + 0.2, 40, QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("rllTituloFormaPagamento"));
    Texto &fp = Rot(b, 41.6, y4 + 2.6, 40, 4.3, {}, QStringLiteral("rllFormaPagamento"), 5.5);
    fp.quebraLinhas = true;
    fp.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    Caixa(b, QRectF(82, y4, W - 82, 7), QStringLiteral("RLDraw99"));
    Rot(b, 83, y4 + 0.4, W - 84, 3, QStringLiteral("Consulta de autenticidade no portal nacional do CT-e, no site da Sefaz"),
        QStringLiteral("rllVariavel1"), 6)
        .alinha(Qt::AlignCenter);
    Rot(b, 83, y4 + 3.4, W - 84, 3,
        QStringLiteral("Autorizadora, ou em http://www.cte.fazenda.gov.br/portal"), QStringLiteral("rllVariavel2"), 6)
        .alinha(Qt::AlignCenter);
    // Lies on the same spot as the two lines about consulting the portal. PreencherCabecalho shows
    // either the text or this barcode, the barcode being for a contingency presentation.
    auto &cont = b.codigoBarras(QRectF(100, y4 + 0.4, 78, 6.2), relatorio::TipoCodigo::Code128, {});
    cont.nome = QStringLiteral("RLBarcode1");
    cont.visivel = false;
    const double y5 = y4 + 7;
    Celula(b, 0, y5, 82, h - y5, QStringLiteral("INSC. SUFRAMA DO DESTINATÁRIO"), QStringLiteral("rllInscSuframa"));
    Caixa(b, QRectF(82, y5, W - 82, h - y5));
    Cap(b, 83, y5 + 0.2, W - 84, QStringLiteral("N. PROTOCOLO"), QStringLiteral("rllDescricao")).alinha(Qt::AlignCenter);
    Rot(b, 83, y5 + 2.8, W - 84, 3.4, {}, QStringLiteral("rllProtocolo"), 7.5, true).alinha(Qt::AlignCenter);
}

void TfrmDACTeRLRetrato::Privado::Parte1(Bd &b, double x, double y, double w, const QString &titulo,
                                         const QString &sufixo)
{
    // Six text rows 2.25 mm apart take 13.5 mm of the 14 mm box. Label names are a fixed prefix
    // plus the suffix, so rllRazao with Remet gives rllRazaoRemet; campos.Parte fills a party from
    // the suffix alone, so the prefixes must be the same for all parties.
    const double l = 2.25;
    Caixa(b, QRectF(x, y, w, 14));
    Cap(b, x + 0.6, y + 0.4, 20, titulo);
    Rot(b, x + 17, y + 0.1, w - 17.6, 2.6, {}, QStringLiteral("rllRazao") + sufixo, 6.5, true);
    Cap(b, x + 0.6, y + 0.4 + l, 16, QStringLiteral("ENDEREÇO"));
    // The address takes two labels, told apart by the digit after the suffix. The taker's block
    // has a single label without a digit, which goes with the one-line form of campos.Parte.
    Rot(b, x + 17, y + 0.2 + l, w - 17.6, 2.4, {}, QStringLiteral("rllEndereco") + sufixo + QStringLiteral("1"), 6);
    Rot(b, x + 17, y + 0.2 + 2 * l, w - 17.6, 2.4, {}, QStringLiteral("rllEndereco") + sufixo + QStringLiteral("2"), 6);
    Cap(b, x + 0.6, y + 0.4 + 3 * l, 16, QStringLiteral("MUNICÍPIO"));
    Rot(b, x + 17, y + 0.2 + 3 * l, w - 47, 2.4, {}, QStringLiteral("rllMun") + sufixo, 6);
    Cap(b, x + w - 29, y + 0.4 + 3 * l, 8, QStringLiteral("CEP"));
    Rot(b, x + w - 22, y + 0.2 + 3 * l, 21.5, 2.4, {}, QStringLiteral("rllCEP") + sufixo, 6);
    Cap(b, x + 0.6, y + 0.4 + 4 * l, 16, QStringLiteral("CNPJ/CPF"));
    Rot(b, x + 17, y + 0.2 + 4 * l, 28, 2.4, {}, QStringLiteral("rllCnpj") + sufixo, 6);
    Cap(b, x + 46, y + 0.4 + 4 * l, 22, QStringLiteral("INSCRIÇÃO ESTADUAL"));
    Rot(b, x + 68, y + 0.2 + 4 * l, w - 68.5, 2.4, {}, QStringLiteral("rllInscEst") + sufixo, 6);
    Cap(b, x + 0.6, y + 0.4 + 5 * l, 16, QStringLiteral("PAÍS"));
    Rot(b, x + 17, y + 0.2 + 5 * l, 28, 2.4, {}, QStringLiteral("rllPais") + sufixo, 6);
    Cap(b, x + 46, y + 0.4 + 5 * l, 10, QStringLiteral("FONE"));
    Rot(b, x + 68, y + 0.2 + 5 * l, w - 68.5, 2.4, {}, QStringLiteral("rllFone") + sufixo, 6);
}

void TfrmDACTeRLRetrato::Privado::Tomador(Bd &b, double y, double h, double l, const QString &s)
{
    // Three rows `l` apart. In the DACTE band the box is 53.45 - 40 = 13.45 mm high with rows at
    // 2.3 mm; in the CT-e OS band it is 18.26 - 6 = 12.26 mm with rows at 2.35 mm. The suffixes
    // differ as well (Toma and Toma1), because both blocks exist in the layout at the same time.
    Caixa(b, QRectF(0, y, W, h));
    Cap(b, 0.6, y + 0.4, 25, QStringLiteral("TOMADOR DO SERVIÇO"));
    Rot(b, 26, y + 0.1, 100, 2.6, {}, QStringLiteral("rllRazao") + s, 6.5, true);
    Cap(b, 128, y + 0.4, 14, QStringLiteral("MUNICÍPIO"));
    Rot(b, 142, y + 0.2, 53, 2.4, {}, QStringLiteral("rllMun") + s, 6);
    Cap(b, 0.6, y + 0.4 + l, 25, QStringLiteral("ENDEREÇO"));
    Rot(b, 26, y + 0.2 + l, 100, 2.4, {}, QStringLiteral("rllEndereco") + s, 6);
    Cap(b, 128, y + 0.4 + l, 14, QStringLiteral("CEP"));
    Rot(b, 142, y + 0.2 + l, 53, 2.4, {}, QStringLiteral("rllCEP") + s, 6);
    Cap(b, 0.6, y + 0.4 + 2 * l, 25, QStringLiteral("CNPJ/CPF"));
    Rot(b, 26, y + 0.2 + 2 * l, 40, 2.4, {}, QStringLiteral("rllCnpj") + s, 6);
    Cap(b, 66, y + 0.4 + 2 * l, 24, QStringLiteral("INSCRIÇÃO ESTADUAL"));
    Rot(b, 90, y + 0.2 + 2 * l, 36, 2.4, {}, QStringLiteral("rllInscEst") + s, 6);
    Cap(b, 128, y + 0.4 + 2 * l, 14, QStringLiteral("PAÍS"));
    Rot(b, 142, y + 0.2 + 2 * l, 22, 2.4, {}, QStringLiteral("rllPais") + s, 6);
    Cap(b, 164, y + 0.4 + 2 * l, 8, QStringLiteral("FONE"));
    Rot(b, 172, y + 0.2 + 2 * l, 23, 2.4, {}, QStringLiteral("rllFone") + s, 6);
}

void TfrmDACTeRLRetrato::Privado::DadosDACTe(Bd &b)
{
    // The watermark covers the whole band and starts hidden. It is handed to campos.MarcaDagua
    // while the header band, which comes earlier on the page, is being filled.
    auto &marca = b.imagem(QRectF(0, 0, W, U(202)), QImage());
    marca.nome = QStringLiteral("rliMarcadAgua");
    marca.marcaDagua = true;
    marca.visivel = false;
    Celula(b, 0, 0, W, 6, QStringLiteral("CFOP - NATUREZA DA OPERAÇÃO"), QStringLiteral("rllNatOperacao"));
    Celula(b, 0, 6, W / 2, 6, QStringLiteral("ORIGEM DA PRESTAÇÃO"), QStringLiteral("rllOrigPrestacao"));
    Celula(b, W / 2, 6, W / 2, 6, QStringLiteral("DESTINO DA PRESTAÇÃO"), QStringLiteral("rllDestPrestacao"));
    Parte1(b, 0, 12, W / 2, QStringLiteral("REMETENTE"), QStringLiteral("Remet"));
    Parte1(b, W / 2, 12, W / 2, QStringLiteral("DESTINATÁRIO"), QStringLiteral("Dest"));
    Parte1(b, 0, 26, W / 2, QStringLiteral("EXPEDIDOR"), QStringLiteral("Exped"));
    Parte1(b, W / 2, 26, W / 2, QStringLiteral("RECEBEDOR"), QStringLiteral("Receb"));
    // Taker: one address line.
    Tomador(b, 40, U(202) - 40, 2.3, QStringLiteral("Toma"));
}

void TfrmDACTeRLRetrato::Privado::DadosDACTeOS(Bd &b)
{
    // Three equal cells of 65.33 mm for the route. The CFOP and nature have no cell here: for
    // model 67 from 3.00 on, PreencherCabecalho writes them in the header band.
    const double t = W / 3;
    Celula(b, 0, 0, t, 6, QStringLiteral("INÍCIO DA PRESTAÇÃO"), QStringLiteral("rllOrigPrestacao1"));
    Celula(b, t, 0, t, 6, QStringLiteral("TÉRMINO DA PRESTAÇÃO"), QStringLiteral("rllDestPrestacao1"));
    Celula(b, 2 * t, 0, t, 6, QStringLiteral("PERCURSO DO VEÍCULO"), QStringLiteral("rllPercursoVeiculo"));
    Tomador(b, 6, U(69) - 6, 2.35, QStringLiteral("Toma1"));
}

void TfrmDACTeRLRetrato::Privado::DadosNotaFiscal(Bd &b)
{
    Celula(b, 0, 0, 80, 6, QStringLiteral("PRODUTO PREDOMINANTE"), QStringLiteral("rllProdPredominante"));
    Celula(b, 80, 0, 70, 6, QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"), QStringLiteral("rllOutrasCaracCarga"));
    Celula(b, 150, 0, W - 150, 6, QStringLiteral("VALOR TOTAL DA MERCADORIA"), QStringLiteral("rllVlrTotalMerc"))
        .negrito();
    Caixa(b, QRectF(0, 6, W, U(90) - 6), QStringLiteral("rlsQuadroCarga"));
    const QStringList titulos{QStringLiteral("PESO BRUTO (Kg)"), QStringLiteral("PESO BASE CÁLC. (Kg)"),
                              QStringLiteral("PESO AFERIDO (Kg)"), QStringLiteral("CUBAGEM (M3)"),
                              QStringLiteral("QTDE. VOLUMES (Unid)")};
    // All five quantity columns are drawn on the same spot, dividers included. Their place depends
    // on the layout version, so PreencherCarga spreads them out before this band prints.
    for (int i = 0; i < 5; ++i) {
        Cap(b, 1, 6.3, 20, titulos.at(i), QStringLiteral("rllQtdUnidMedida%1").arg(i + 1));
        Memo(b, QRectF(1, 9, 20, 3), QStringLiteral("rlmQtdUnidMedida%1").arg(i + 1), 6);
        if (i > 0)
            Lin(b, QRectF(0, 6, 0, U(90) - 6), QStringLiteral("rlsQtdSeparador%1").arg(i));
    }
    const QStringList seguro{QStringLiteral("NOME DA SEGURADORA"), QStringLiteral("RESPONSÁVEL"),
                             QStringLiteral("NÚMERO DA APÓLICE"), QStringLiteral("NÚMERO DA AVERBAÇÃO")};
    const QStringList memos{QStringLiteral("rlmNomeSeguradora"), QStringLiteral("rlmRespSeguroMerc"),
                            QStringLiteral("rlmNroApolice"), QStringLiteral("rlmNroAverbacao")};
    // The insurance columns stand 24 mm apart, at 100, 124, 148 and 172 mm, the last ending at
    // 195, with a divider 1 mm before each. A caption carries its memo's name plus Titulo, so
    // PreencherCarga can hide both by testing one prefix.
    for (int i = 0; i < 4; ++i) {
        const double x = 100 + i * 24;
        Lin(b, QRectF(x - 1, 6, 0, U(90) - 6), QStringLiteral("rlsSeguroSeparador%1").arg(i + 1));
        Cap(b, x, 6.3, 23, seguro.at(i), memos.at(i) + QStringLiteral("Titulo"));
        Memo(b, QRectF(x, 9, 23, 3), memos.at(i), 5.5);
    }
}

void TfrmDACTeRLRetrato::Privado::ValorPrestacao(Bd &b)
{
    Rot(b, 0.6, 0.3, 120, 3, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"), {}, 6.5, true);
    Caixa(b, QRectF(0, 3.4, 147, 18));
    // Three columns of 49 mm fill the 147 mm box. Name and value are separate memos side by side,
    // so a component lines up only while both memos of a column hold the same number of lines.
    for (int i = 0; i < 3; ++i) {
        const double x = i * 49.0;
        if (i > 0)
            Lin(b, QRectF(x, 3.4, 0, 18));
        Cap(b, x + 0.6, 3.6, 30, QStringLiteral("NOME"));
        Cap(b, x + 31, 3.6, 17, QStringLiteral("VALOR")).alinha(Qt::AlignRight | Qt::AlignVCenter);
        Memo(b, QRectF(x + 0.6, 6.2, 30, 15), QStringLiteral("rlmCompNome%1").arg(i + 1), 6);
        Memo(b, QRectF(x + 31, 6.2, 17, 15), QStringLiteral("rlmCompValor%1").arg(i + 1), 6)
            .alinha(Qt::AlignRight | Qt::AlignTop);
    }
    Celula(b, 147, 3.4, W - 147, 9, QStringLiteral("VALOR TOTAL DO SERVIÇO"), QStringLiteral("rllVlrTotServico"), {}, 8)
        .alinha(Qt::AlignRight | Qt::AlignVCenter);
    Celula(b, 147, 12.4, W - 147, 9, QStringLiteral("VALOR A RECEBER"), QStringLiteral("rllVlrTotReceber"), {}, 8)
        .alinha(Qt::AlignRight | Qt::AlignVCenter);
    const double y = 21.4;
    Rot(b, 0.6, y + 0.2, 120, 3, QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"), {}, 6.5, true);
    // The tax box starts at 21.4 + 3.2 = 24.6 mm and ends at unit 117, or 30.96 mm, which is also
    // the foot of the band when the federal taxes do not print. That leaves it 6.36 mm high.
    const double y1 = y + 3.2, h = U(117) - y1;
    Caixa(b, QRectF(0, y1, W, h));
    Cap(b, 0.6, y1 + 0.2, 70, QStringLiteral("SITUAÇÃO TRIBUTÁRIA"));
    Val(b, 0.6, y1 + 2.6, 78, QStringLiteral("rllSitTrib"), 6);
    // Takes a cell's left and right edges in report units and draws its left divider, caption and
    // value; 300 to 400 gives a value 26.46 - 1.2 = 25.26 mm wide. Only the last two dividers get
    // a name, because the band's callback in Montar moves or hides them by version.
    const auto cel = [&](double px, double pxFim, const QString &titulo, const QString &nome, const QString &sep) {
        const double x = U(px);
        Lin(b, QRectF(x, y1, 0, h), sep);
        Cap(b, x + 0.6, y1 + 0.2, U(pxFim - px) - 1.2, titulo, nome + QStringLiteral("Titulo"));
        Val(b, x + 0.6, y1 + 2.6, U(pxFim - px) - 1.2, nome, 7).alinha(Qt::AlignRight | Qt::AlignVCenter);
    };
    cel(300, 400, QStringLiteral("BASE DE CÁLCULO"), QStringLiteral("rllBaseCalc"), {});
    cel(400, 480, QStringLiteral("ALÍQ. ICMS"), QStringLiteral("rllAliqICMS"), {});
    cel(480, 586, QStringLiteral("VALOR ICMS"), QStringLiteral("rllVlrICMS"), {});
    cel(586, 650, QStringLiteral("% RED.BC.CALC."), QStringLiteral("rllRedBaseCalc"), QStringLiteral("rlsRedBaseCalc"));
    cel(650, 742, QStringLiteral("ICMS ST"), QStringLiteral("rllICMS_ST"), QStringLiteral("rlsICMS_ST"));
    // Federal taxes of the CT-e OS.
    const double yf = U(117), hf = U(144) - yf;
    // Everything in this strip has a name starting with rlpnlTributosFederais or rlblVlr. Inicio
    // shows or hides the strip by those two prefixes, so an element added here needs one of them.
    Caixa(b, QRectF(0, yf, W, hf), QStringLiteral("rlpnlTributosFederais"));
    const QStringList titulos{QStringLiteral("VALOR DO PIS"), QStringLiteral("VALOR COFINS"),
                              QStringLiteral("VALOR DO IMPOSTO DE RENDA"), QStringLiteral("VALOR DO INSS"),
                              QStringLiteral("VALOR DO CSLL")};
    const QStringList nomes{QStringLiteral("rlblVlrPIS"), QStringLiteral("rlblVlrCOFINS"), QStringLiteral("rlblVlrIR"),
                            QStringLiteral("rlblVlrINSS"), QStringLiteral("rlblVlrCSLL")};
    for (int i = 0; i < 5; ++i) {
        const double x = i * W / 5;
        Lin(b, QRectF(x, yf, 0, hf), QStringLiteral("rlpnlTributosFederais%1").arg(i));
        Cap(b, x + 0.6, yf + 0.2, W / 5 - 1.2, titulos.at(i), nomes.at(i) + QStringLiteral("Titulo"));
        Val(b, x + 0.6, yf + 3, W / 5 - 1.2, nomes.at(i)).alinha(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfrmDACTeRLRetrato::Privado::HeaderItens(Bd &b)
{
    Caixa(b, QRectF(0, 0, W, U(81)), QStringLiteral("rlsHeaderItens"));
    Rot(b, 0.6, 0.3, 120, 3, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"), {}, 6.5, true);
    for (int i = 1; i <= 2; ++i) {
        const double x = (i - 1) * W / 2;
        // The captions stand over character columns of the lines below. Courier at 5 points runs
        // at about 1.06 mm a character, so the CNPJ/CPF starts at character 33 (35 mm) and the
        // number at character 53 (56.2 mm) from the memo's edge. The paddings in
        // PreencherDocumentos must match these two figures.
        Cap(b, x + 0.6, 3.4, 20, QStringLiteral("TP DOC."), QStringLiteral("rllTituloTpDoc%1").arg(i));
        Cap(b, x + 0.6 + 33 * 1.06, 3.4, 50, QStringLiteral("CNPJ/CPF EMITENTE"), QStringLiteral("rllTituloCNPJ%1").arg(i));
        Cap(b, x + 0.6 + 53 * 1.06, 3.4, 40, QStringLiteral("SÉRIE/NRO. DOCUMENTO"),
            QStringLiteral("rllTituloSerie%1").arg(i));
        Texto &m = Memo(b, QRectF(x + 0.6, 6.2, W / 2 - 1.2, U(50)), QStringLiteral("rlDocOrig_tpDoc%1").arg(i), 5);
        m.familia(kFonteDocumentos);
    }
    Lin(b, QRectF(W / 2, 3.2, 0, U(81) - U(12)), QStringLiteral("rld_07_headerItens"));
}

void TfrmDACTeRLRetrato::Privado::Obs(Bd &b)
{
    Caixa(b, QRectF(0, 0, W, U(70)), QStringLiteral("rlsObs"));
    Rot(b, 0.6, 0.3, 60, 3, QStringLiteral("OBSERVAÇÕES"), {}, 6.5, true);
    Memo(b, QRectF(0.6, 3.4, W - 1.2, U(70) - 4), QStringLiteral("rlmObs"), 6.5);
    // Drawn over the observations and kept hidden. PreencherObs chooses the warning, shows it and
    // fits it to the band's final height.
    Texto &msg = Rot(b, 0, 4, W, 10, QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                     QStringLiteral("rllMsgTeste"), 16, true);
    msg.cor = QColor(0xA0, 0xA0, 0xA0);
    msg.alinha(Qt::AlignCenter);
    msg.visivel = false;
}

void TfrmDACTeRLRetrato::Privado::DadosExcEmitente(Bd &b)
{
    Caixa(b, QRectF(0, 0, W, U(69)), QStringLiteral("rlsDadosExcEmitente"));
    Rot(b, 0.6, 0.3, 95, 3, QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E"), {}, 6.5, true);
    Rot(b, W / 2 + 0.6, 0.3, 95, 3, QStringLiteral("RESERVADO AO FISCO"), {}, 6.5, true);
    Memo(b, QRectF(0.6, 3.6, W / 2 - 1.2, 4), QStringLiteral("rlmObsExcEmitente"), 6);
    Memo(b, QRectF(W / 2 + 0.6, 3.6, W / 2 - 1.2, 4), QStringLiteral("rlmObsFisco"), 6);
    // Named because the band's callback in Montar lengthens this divider, along with the frame,
    // when either memo outgrows the drawn height.
    Lin(b, QRectF(W / 2, 0, 0, U(69)), QStringLiteral("RLDraw3"));
}

void TfrmDACTeRLRetrato::Privado::Sistema(Bd &b)
{
    // Both labels are empty until the band's callback writes them from the settings; this one
    // shows only when the time of printing is asked for.
    Rot(b, 0, 0.3, 120, 3.2, {}, QStringLiteral("RLLabel15"), 6).visivel = false;
    Rot(b, 100, 0.3, W - 100, 3.2, {}, QStringLiteral("rllblSistema"), 6).alinha(Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmDACTeRLRetrato::Privado::Titulo(Bd &b, double px, const QString &t, const QString &nomeCaixa)
{
    // A band that changes height passes a name for its frame, by which Estica finds it again. A
    // band of fixed height leaves the name out.
    Caixa(b, QRectF(0, 0, W, U(px)), nomeCaixa);
    Rot(b, 0.6, 0.3, W - 1.2, 3, t, {}, 6.5, true);
}

// The band's frame and its vertical lines follow the band's new height.
void TfrmDACTeRLRetrato::Privado::Estica(Bd &b, const QString &caixa)
{
    // The band's height must be set before this runs. The named frame takes the full height; a
    // line with no width but some height is a vertical divider and is drawn out to the foot, so
    // one starting at 3.4 mm in a band of 15.2 mm becomes 11.8 mm long. Horizontal lines have no
    // height and are left alone.
    for (const auto &e : b.elementos()) {
        if (e->nome == caixa)
            e->ret.setHeight(b.altura);
        else if (dynamic_cast<relatorio::Linha *>(e.get()) && e->ret.width() == 0 && e->ret.height() > 0)
            e->ret.setHeight(b.altura - e->ret.top());
    }
}


// Builds the bands that stand between the cargo and the values. Bands print in the order they are
// made, so Montar calls this exactly between those two.
void TfrmDACTeRLRetrato::Privado::Detalhes()
{
    // The callbacks outlive this routine, so they take a copy of this lambda; a reference to it
    // would dangle once the routine returns.
    const auto pag1 = [this](Bd &) { return pagina() == 1; };
    // Keys of the complemented CT-e, in two columns.
    {
        Bd &b = Nova(QStringLiteral("rlb_05_Complemento"), TipoBanda::CabecalhoPagina, 81, [this](Bd &) {
            if (pagina() != 1)
                return false;
            campos.Complemento();
            return true;
        });
        Titulo(b, 81, QStringLiteral("CT-e COMPLEMENTADO"));
        for (int i = 0; i < 2; ++i) {
            const double x = i * W / 2;
            Cap(b, x + 0.6, 3.6, W / 2 - 1.2, QStringLiteral("CHAVE DO CT-E COMPLEMENTADO"));
            Memo(b, QRectF(x + 0.6, 6.4, W / 2 - 1.2, 3), QStringLiteral("rlmComplChave%1").arg(i + 1), 7);
        }
        Lin(b, QRectF(W / 2, 3.4, 0, U(81) - 3.4));
    }
    // Dangerous goods: one line per product in five columns.
    {
        Bd &b = Nova(QStringLiteral("rlb_06_ProdutosPerigosos"), TipoBanda::CabecalhoPagina, 83, [this, pag1](Bd &banda) {
            if (!pag1(banda))
                return false;
            QStringList m[5];
            const TPeriCollection &peri = c().infCTeNorm.peri;
            // Each product adds one entry to all five lists, blank or not. The lists therefore
            // stay equally long, and the same index is the same product in every column.
            for (int i = 0; i < peri.Count(); ++i) {
                const auto &p = *peri.GetItem(i);
                m[0] << p.nONU;
                m[1] << p.xNomeAE;
                m[2] << p.xClaRisco;
                m[3] << p.grEmb;
                m[4] << p.qTotProd;
            }
            const QStringList nomes{QStringLiteral("rlmNumONU"), QStringLiteral("rlmNomeApropriado"),
                                    QStringLiteral("rlmClasse"), QStringLiteral("rlmGrupoEmbalagem"),
                                    QStringLiteral("rlmQtdeProduto")};
            std::vector<Texto *> colunas;
            for (const QString &n : nomes)
                colunas.push_back(T(n));
            const int n = relatorio::PreencheColunas(colunas, {m, m + 5});
            // Title and captions take 6.4 mm, then come the lines and 1 mm of margin: three lines
            // at 2.6 mm give 15.2 mm. At least one line is counted, so the box keeps a sensible
            // height when the columns come out empty.
            banda.altura = 6.4 + std::max(1, n) * std::max(2.6, relatorio::AlturaLinhaMemo(*colunas.front())) + 1;
            Estica(banda, QStringLiteral("rlsProdutosPerigosos"));
            return true;
        });
        Titulo(b, 83, QStringLiteral("INFORMAÇÕES SOBRE OS PRODUTOS PERIGOSOS"), QStringLiteral("rlsProdutosPerigosos"));
        // The left edges of the five columns, with the band's width closing the last one, so that
        // column i is xs[i + 1] - xs[i] wide without a special case.
        const double xs[6] = {0, 22, 90, 140, 168, W};
        const QStringList titulos{QStringLiteral("NRO. ONU"), QStringLiteral("NOME APROPRIADO"),
                                  QStringLiteral("CLASSE/SUBCLASSE E RISCO SUBSIDIÁRIO"),
                                  QStringLiteral("GRUPO DE EMBALAGEM"), QStringLiteral("QTDE TOTAL PRODUTO")};
        const QStringList nomes{QStringLiteral("rlmNumONU"), QStringLiteral("rlmNomeApropriado"), QStringLiteral("rlmClasse"),
                                QStringLiteral("rlmGrupoEmbalagem"), QStringLiteral("rlmQtdeProduto")};
        for (int i = 0; i < 5; ++i) {
            if (i > 0)
                Lin(b, QRectF(xs[i], 3.4, 0, U(83) - 3.4));
            Cap(b, xs[i] + 0.6, 3.6, xs[i + 1] - xs[i] - 1.2, titulos.at(i));
            Memo(b, QRectF(xs[i] + 0.6, 6.4, xs[i + 1] - xs[i] - 1.2, 2.6), nomes.at(i), 6);
        }
    }
    // The service of the CT-e OS: quantity and description on one line.
    {
        Bd &b = Nova(QStringLiteral("rlb_CTeOS_PrestacaoServico"), TipoBanda::CabecalhoPagina, 77, [this](Bd &banda) {
            const TInfServico &s = c().infCTeNorm.infServico;
            // A quantity of zero is left blank. The rest is a single memo line: two blanks, the
            // quantity, 25 blanks and the description.
            const QString qtd = s.qCarga.isZero() ? QString() : FormatarValor(s.qCarga, 7);
            Define(QStringLiteral("rlDocOrig_tpDoc3"), QStringLiteral("  ") + qtd + QString(25, u' ') + s.xDescServ);
            banda.altura = 6.4 + 2.6 + 1;
            Estica(banda, QStringLiteral("rlsPrestacaoServico"));
            return true;
        });
        Titulo(b, 77, QStringLiteral("INFORMAÇÕES DA PRESTAÇÃO DO SERVIÇO"), QStringLiteral("rlsPrestacaoServico"));
        Cap(b, 0.6, 3.6, 30, QStringLiteral("QUANTIDADE"));
        Cap(b, 40, 3.6, 150, QStringLiteral("DESCRIÇÃO DOS SERVIÇOS PRESTADOS"));
        Memo(b, QRectF(0.6, 6.4, W - 1.2, 2.6), QStringLiteral("rlDocOrig_tpDoc3"), 6).familia(kFonteDocumentos);
    }
}

void TfrmDACTeRLRetrato::Privado::DetalhesAntesObs()
{
    // The annulled or substituted CT-e: a heading over each key line.
    {
        Bd &b = Nova(QStringLiteral("rlb_Cte_Anulado_Substituido"), TipoBanda::CabecalhoPagina, 81, [this](Bd &banda) {
            const TCTe &x = c();
            const QString D = mod67() ? QStringLiteral("CT-E OS") : QStringLiteral("CT-E");
            const auto titulo = [&D](const QString &sufixo) {
                return QStringLiteral("NÚMERO").leftJustified(24, u' ') + QStringLiteral("CHAVE  ") + D + sufixo;
            };
            // The number is cut out of the key itself, characters 26 to 34, and padded from 9 to
            // 17 characters; the formatted key follows. The document therefore only has to give
            // the key.
            const auto linha = [](const QString &chave) {
                return NumeroDaChave(chave).leftJustified(17, u' ') + FormatarChave(chave);
            };
            Define(QStringLiteral("rlChaveCteSerAnulSubst"), {});
            Define(QStringLiteral("rlChaveCteAnulacao"), {});
            // A substitute has two keys to show, that of the CT-e it replaces and that of the
            // annulment. An annulment has only the key it annuls, so it uses the left column and
            // the right one is hidden.
            const bool substituto = x.ide.tpCTe == TpcteTipoCTe::tcSubstituto;
            Mostra(QStringLiteral("rlblChaveCteAnulacao"), substituto);
            Mostra(QStringLiteral("rlChaveCteAnulacao"), substituto);
            if (substituto) {
                Define(QStringLiteral("rlblChaveCteSubstituido"), titulo(QStringLiteral("  SUBSTITUÍDO")));
                Define(QStringLiteral("rlChaveCteSerAnulSubst"), linha(x.infCTeNorm.infCteSub.chCte));
                Define(QStringLiteral("rlblChaveCteAnulacao"), titulo(QStringLiteral("  DE ANULAÇÃO")));
                Define(QStringLiteral("rlChaveCteAnulacao"), linha(x.infCTeNorm.infCteSub.refCteAnu));
            } else {
                Define(QStringLiteral("rlblChaveCteSubstituido"), titulo(QStringLiteral("  ANUALADO")));
                Define(QStringLiteral("rlChaveCteSerAnulSubst"), linha(x.infCteAnu.chCte));
            }
            // 3.4 mm of title, 2.4 of heading, 2.6 for the key and 1 of margin make 9.4 mm, in
            // place of the 81 units (21.43 mm) the band was drawn with.
            banda.altura = 3.4 + 2.4 + 2.6 + 1;
            Estica(banda, QStringLiteral("rlsAnuladoSubstituido"));
            return true;
        });
        Titulo(b, 81, QStringLiteral("CT-e  ANULADO / SUBSTITUÍDO"), QStringLiteral("rlsAnuladoSubstituido"));
        for (int i = 0; i < 2; ++i) {
            const double x = i * W / 2;
            Rot(b, x + 0.6, 3.4, W / 2 - 1.2, 2.4, {},
                i == 0 ? QStringLiteral("rlblChaveCteSubstituido") : QStringLiteral("rlblChaveCteAnulacao"), 5.5, true)
                .familia(kFonteDocumentos);
            Memo(b, QRectF(x + 0.6, 5.8, W / 2 - 1.2, 2.6),
                 i == 0 ? QStringLiteral("rlChaveCteSerAnulSubst") : QStringLiteral("rlChaveCteAnulacao"), 5.5)
                .familia(kFonteDocumentos);
        }
    }
    // Where the cargo of an air CT-e goes: origin, passages and destination.
    {
        Bd &b = Nova(QStringLiteral("rlb_Fluxo_Carga"), TipoBanda::CabecalhoPagina, 44, [this](Bd &banda) {
            if (pagina() != 1)
                return false;
            const TFluxo &fl = c().compl.fluxo;
            QStringList pass;
            for (int i = 0; i < fl.pass.Count(); ++i)
                pass << fl.pass.GetItem(i)->xPass;
            Define(QStringLiteral("rllSiglaOrigem"), fl.xOrig);
            Define(QStringLiteral("rllSiglaPassagem"), pass.join(u'\n'));
            Define(QStringLiteral("rllSiglaDestino"), fl.xDest);
            // The drawn 44 units are 11.64 mm. One passage needs 7.4 + 2.6 + 1 = 11 mm and fits;
            // two need 13.6 mm and make the band grow. Having no passage counts as one line.
            banda.altura = std::max(U(44), 7.4 + std::max<qsizetype>(1, pass.size()) * 2.6 + 1);
            Estica(banda, QStringLiteral("rlsFluxoCarga"));
            return true;
        });
        Titulo(b, 44, QStringLiteral("PREVISÃO DO FLUXO DA CARGA"), QStringLiteral("rlsFluxoCarga"));
        const QString sigla = QStringLiteral("SIGLA/CÓD. INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE ");
        const QStringList titulos{sigla + QStringLiteral("ORIGEM"), sigla + QStringLiteral("PASSAGEM"),
                                  sigla + QStringLiteral("DESTINO")};
        const QStringList nomes{QStringLiteral("rllSiglaOrigem"), QStringLiteral("rllSiglaPassagem"),
                                QStringLiteral("rllSiglaDestino")};
        for (int i = 0; i < 3; ++i) {
            const double x = i * W / 3;
            if (i > 0)
                Lin(b, QRectF(x, 3.4, 0, U(44) - 3.4));
            Texto &t = Rot(b, x + 0.6, 3.5, W / 3 - 1.2, 4, titulos.at(i), {}, 5);
            t.quebraLinhas = true;
            t.alinhamento = Qt::AlignLeft | Qt::AlignTop;
            Memo(b, QRectF(x + 0.6, 7.4, W / 3 - 1.2, 2.6), nomes.at(i), 7);
        }
    }
}

// Builds the bands under the observations in print order, the modal ones last. They are all made
// whatever the document is; Habilitacoes later enables those of its own modal, and Inicio gives
// the others no height.
void TfrmDACTeRLRetrato::Privado::DetalhesDepoisObs()
{
    const auto pag1 = [this](Bd &) { return pagina() == 1; };
    // New vehicles: one line per vehicle.
    {
        Bd &b = Nova(QStringLiteral("rlb_06_VeiculosNovos"), TipoBanda::CabecalhoPagina, 63, [this](Bd &banda) {
            if (pagina() != 1)
                return false;
            QStringList m[5];
            const TVeicNovosCollection &v = c().infCTeNorm.veicNovos;
            for (int i = 0; i < v.Count(); ++i) {
                const auto &x = *v.GetItem(i);
                m[0] << x.chassi;
                m[1] << x.cCor + QStringLiteral(" - ") + x.xCor;
                m[2] << x.cMod;
                m[3] << DecimalSimples(x.vUnit);
                m[4] << DecimalSimples(x.vFrete);
            }
            const QStringList nomes{QStringLiteral("CHASSI"), QStringLiteral("COR"), QStringLiteral("MODELO"),
                                    QStringLiteral("VUNIT"), QStringLiteral("VFRETE")};
            // One row a vehicle: a cell that wraps pushes the next vehicle down in every column.
            std::vector<Texto *> colunas;
            for (const QString &n : nomes)
                colunas.push_back(T(n));
            const int n = relatorio::PreencheColunas(colunas, {m, m + 5});
            Texto *chassi = colunas.front();
            // Only the chassis memo is resized, because its foot then gives the band's height. One
            // vehicle at 2.6 mm makes 6.4 + 2.6 + 1.32 = 10.32 mm; a cell that wraps in any column
            // raises the line count and so the height.
            chassi->ret.setHeight(std::max(1, n) * std::max(2.6, relatorio::AlturaLinhaMemo(*chassi)));
            banda.altura = chassi->ret.top() + chassi->ret.height() + U(5);
            Estica(banda, QStringLiteral("rlsVeiculosNovos"));
            return true;
        });
        Titulo(b, 63, QStringLiteral("INFORMAÇÕES SOBRE OS VEÍCULOS NOVOS TRANSPORTADOS"), QStringLiteral("rlsVeiculosNovos"));
        const double xs[6] = {0, 50, 95, 140, 168, W};
        const QStringList titulos{QStringLiteral("CHASSI"), QStringLiteral("COR"), QStringLiteral("MARCA/MODELO"),
                                  QStringLiteral("VR. UNIT. DO VEÍCULO"), QStringLiteral("FRETE UNITARIO")};
        const QStringList nomes{QStringLiteral("CHASSI"), QStringLiteral("COR"), QStringLiteral("MODELO"),
                                QStringLiteral("VUNIT"), QStringLiteral("VFRETE")};
        for (int i = 0; i < 5; ++i) {
            if (i > 0)
                Lin(b, QRectF(xs[i], 3.4, 0, U(63) - 3.4));
            Cap(b, xs[i] + 0.6, 3.6, xs[i + 1] - xs[i] - 1.2, titulos.at(i));
            Memo(b, QRectF(xs[i] + 0.6, 6.4, xs[i + 1] - xs[i] - 1.2, 2.6), nomes.at(i), 6);
        }
    }
    // Insurance of the CT-e OS and of multimodal transport: one line per policy.
    {
        Bd &b = Nova(QStringLiteral("rlb_Dados_Seguradora"), TipoBanda::CabecalhoPagina, 44, [this](Bd &banda) {
            QStringList m[3];
            const TSegCollection &seg = c().infCTeNorm.seg;
            for (int i = 0; i < seg.Count(); ++i) {
                const auto &s = *seg.GetItem(i);
                // Indexed by the numeric value of respSeg, so the order of the names must follow
                // the enumeration. A value beyond the list is held at the last entry.
                static const char *const resp[] = {"Remetente", "Expedidor", "Recebedor",
                                                   "Destinatário", "Emitente", "Tomador"};
                m[0] << QString::fromUtf8(resp[std::min<int>(int(s.respSeg), 5)]);
                m[1] << s.xSeg;
                m[2] << s.nApol;
            }
            Define(QStringLiteral("rllResponsavelSeguro"), m[0].join(u'\n'));
            Define(QStringLiteral("rllNomeSeguradora"), m[1].join(u'\n'));
            Define(QStringLiteral("rllApolice"), m[2].join(u'\n'));
            // One policy needs 6.4 + 2.6 + 1 = 10 mm and keeps the drawn 11.64 mm; two need 12.6
            // mm and stretch the band.
            banda.altura = std::max(U(44), 6.4 + std::max<qsizetype>(1, m[0].size()) * 2.6 + 1);
            Estica(banda, QStringLiteral("rlsSeguradora"));
            return true;
        });
        Titulo(b, 44, QStringLiteral("SEGURO DA VIAGEM"), QStringLiteral("rlsSeguradora"));
        const double xs[4] = {0, 50, 140, W};
        const QStringList titulos{QStringLiteral("RESPONSÁVEL"), QStringLiteral("NOME DA SEGURADORA"),
                                  QStringLiteral("NÚMERO DA APÓLICE")};
        const QStringList nomes{QStringLiteral("rllResponsavelSeguro"), QStringLiteral("rllNomeSeguradora"),
                                QStringLiteral("rllApolice")};
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                Lin(b, QRectF(xs[i], 3.4, 0, U(44) - 3.4));
            Cap(b, xs[i] + 0.6, 3.6, xs[i + 1] - xs[i] - 1.2, titulos.at(i));
            Memo(b, QRectF(xs[i] + 0.6, 6.4, xs[i + 1] - xs[i] - 1.2, 2.6), nomes.at(i), 6.5);
        }
    }
    // The place of this call is the place of the band: after the insurance and before the
    // full-load vehicles.
    RodoviarioFracionado();
    // Road full load before 3.00: vehicles, toll vouchers, driver and seals.
    {
        // Made at 107 units, but Inicio first brings it to 0 and gives the 107 back only for a
        // road document marked as full load.
        Bd &b = Nova(QStringLiteral("rlb_11_ModRodLot104"), TipoBanda::CabecalhoPagina, 107, [this](Bd &) {
            if (pagina() != 1)
                return false;
            campos.RodoviarioLotacao();
            return true;
        });
        Lotacao(b, W, U(107), 3.4, 7, 6.5, 6);
    }
    // Air.
    {
        Bd &b = Nova(QStringLiteral("rlb_12_ModAereo"), TipoBanda::CabecalhoPagina, 97, [this](Bd &) {
            if (pagina() != 1)
                return false;
            campos.Aereo();
            return true;
        });
        const double h = U(97);
        Titulo(b, 97, QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO"));
        // The rows start at 3.4, 10.4 and 17.4 mm. The last takes the rest of the 25.66 mm band,
        // 8.26 mm, instead of the usual 7.
        const double y1 = 3.4, a = 7;
        Celula(b, 0, y1, 40, a, QStringLiteral("NÚMERO OPERACIONAL"), QStringLiteral("rllAWB"));
        Caixa(b, QRectF(40, y1, 66, a));
        Cap(b, 40.6, y1 + 0.1, 64, QStringLiteral("DADOS DA TARIFA"));
        Cap(b, 40.6, y1 + 2.1, 10, QStringLiteral("CL"));
        Val(b, 40.6, y1 + 3.6, 10, QStringLiteral("rllTarifaCL"));
        Cap(b, 52, y1 + 2.1, 20, QStringLiteral("CÓDIGO"));
        Val(b, 52, y1 + 3.6, 26, QStringLiteral("rllTarifaCodigo"));
        Cap(b, 80, y1 + 2.1, 25, QStringLiteral("VALOR"));
        Val(b, 80, y1 + 3.6, 25, QStringLiteral("rllTarifaValor"));
        Celula(b, 106, y1, 40, a, QStringLiteral("NÚMERO DA MINUTA"), QStringLiteral("rllMinuta"));
        Celula(b, 146, y1, W - 146, a, QStringLiteral("CONTA CORRENTE"), QStringLiteral("rllContaCorrente"));
        const double y2 = y1 + a;
        Celula(b, 0, y2, 40, a, QStringLiteral("TRECHO"), QStringLiteral("rllTrecho"));
        Celula(b, 40, y2, 66, a, QStringLiteral("LOJA OU AGENTE EMISSOR"), QStringLiteral("rllLojaAgenteEmissor"));
        Caixa(b, QRectF(106, y2, W - 106, a));
        Cap(b, 106.6, y2 + 0.1, 88, QStringLiteral("DADOS RELATIVOS A RETIRADA DA CARGA"));
        Cap(b, 106.6, y2 + 2.1, 14, QStringLiteral("RETIRA"));
        Val(b, 106.6, y2 + 3.6, 14, QStringLiteral("rllRetira"));
        Val(b, 122, y2 + 3.6, W - 123, QStringLiteral("rllDadosRetira"), 6);
        const double y3 = y2 + a;
        Celula(b, 0, y3, W / 2, h - y3, QStringLiteral("CARACTERISTICAS ADICIONAIS DO TRANSPORTE"),
               QStringLiteral("rllCaracAdTransporte"));
        Celula(b, W / 2, y3, W / 2, h - y3, QStringLiteral("CARACTERISTICAS ADICIONAIS DO SERVIÇO"),
               QStringLiteral("rllCaracAdServico"));
    }
    // Waterway.
    {
        Bd &b = Nova(QStringLiteral("rlb_13_ModAquaviario"), TipoBanda::CabecalhoPagina, 92, [this](Bd &) {
            if (pagina() != 1)
                return false;
            campos.Aquaviario(true);
            return true;
        });
        const double h = U(92);
        Titulo(b, 92, QStringLiteral("DADOS ESPECÍFICOS DO MODAL AQUAVIÁRIO"));
        // The rows start at 3.4, 9.9 and 16.4 mm. The last, with the vessel, barges and
        // containers, takes the remaining 7.94 mm.
        const double y1 = 3.4, a = 6.5;
        Celula(b, 0, y1, 49, a, QStringLiteral("VR DA B. DE CALC. AFRMM"), QStringLiteral("rllBCAFRMM"));
        Celula(b, 49, y1, 49, a, QStringLiteral("VLR DO AFRMM"), QStringLiteral("rllValorAFRMM"));
        Celula(b, 98, y1, 49, a, QStringLiteral("TIPO DE NAVEGAÇÃO"), QStringLiteral("rllTipoNav"));
        Celula(b, 147, y1, W - 147, a, QStringLiteral("DIREÇÃO"), QStringLiteral("rllDirecao"));
        const double y2 = y1 + a;
        Celula(b, 0, y2, W / 2, a, QStringLiteral("PORTO DE EMBARQUE"), QStringLiteral("rllPortoEmbarque"));
        Celula(b, W / 2, y2, W / 2, a, QStringLiteral("PORTO DE DESTINO"), QStringLiteral("rllPortoDestino"));
        const double y3 = y2 + a;
        Celula(b, 0, y3, 66, h - y3, QStringLiteral("IDENTIFICAÇÃO DO NAVIO / REBOCADOR"),
               QStringLiteral("rllIndNavioRebocador"));
        Celula(b, 66, y3, 65, h - y3, QStringLiteral("IDENTIFICAÇÃO DA BALSA"), QStringLiteral("rllIndBalsas"));
        Celula(b, 131, y3, W - 131, h - y3, QStringLiteral("IDENTIFICAÇÃO DOS CONTÊINERES"),
               QStringLiteral("rllIndConteiners"));
    }
    // Rail and pipeline have no data of their own on the DACTE.
    Nova(QStringLiteral("rlb_14_ModFerroviario"), TipoBanda::CabecalhoPagina, 0, pag1);
    // These two are made empty and with no height so that their names still lead to a band; Inicio
    // sets the height of all six modal bands without testing whether they exist.
    Nova(QStringLiteral("rlb_15_ModDutoviario"), TipoBanda::CabecalhoPagina, 0, pag1);
}

void TfrmDACTeRLRetrato::Privado::RodoviarioFracionado()
{
    Bd &b = Nova(QStringLiteral("rlb_10_ModRodFracionado"), TipoBanda::CabecalhoPagina, 44, [this](Bd &) {
        if (pagina() != 1)
            return false;
        const TCTe &x = c();
        // A simplified CT-e carries its road data in another group. Inicio and Habilitacoes choose
        // between the two in the same way, so that height, enabling and contents agree.
        const TRodo &rodo = Simplificado(x) ? x.infModal.rodo : x.infCTeNorm.rodo;
        Define(QStringLiteral("rllRntrcEmpresa"), rodo.RNTRC);
        // Put back before the version is looked at, because the part for 3.00 hides or blanks
        // these, and an earlier printing may have left them that way.
        Mostra(QStringLiteral("rlsCIOT"), true);
        Define(QStringLiteral("rllTituloCIOT"), QStringLiteral("CIOT"));
        Define(QStringLiteral("rllCIOT"), rodo.CIOT);
        // Before 3.00 the title and a cell tell full load from part load, the CIOT is printed, and
        // the routine ends here. From 3.00 on the CIOT and load cells are blanked with their
        // borders hidden, leaving the RNTRC and the expected delivery date.
        if (!versao30()) {
            const bool lotacao = rodo.lota == TpcteLotacao::ltSim;
            Define(QStringLiteral("rllTituloLotacao"),
                   lotacao ? QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO - LOTAÇÃO")
                           : QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO - CARGA FRACIONADA"));
            Define(QStringLiteral("rllLotacao"), lotacao ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
            Define(QStringLiteral("rllDtPrevEntrega"), campos.DataPrevistaEntrega());
            return true;
        }
        Define(QStringLiteral("rllTituloLotacao"), QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"));
        Mostra(QStringLiteral("rlsCIOT"), false);
        Define(QStringLiteral("rllTituloCIOT"), {});
        Define(QStringLiteral("rllCIOT"), {});
        Define(QStringLiteral("rllTituloLotacaoCampo"), {});
        Define(QStringLiteral("rllLotacao"), {});
        Mostra(QStringLiteral("RLDraw36"), false);
        Define(QStringLiteral("rllDtPrevEntrega"), campos.DataPrevistaEntrega());
        if (!mod67())
            return true;
        // The CT-e OS: the vehicle and who owns it.
        Mostra(QStringLiteral("rlsCIOT"), true);
        for (const QString &n : {QStringLiteral("RLDraw36"), QStringLiteral("RLDraw37"), QStringLiteral("RLDraw38")})
            Mostra(n, true);
        // Runs after the blanking above on purpose: the CT-e OS writes its own captions and values
        // into this band, and blanking afterwards could wipe them out.
        campos.RodoviarioOS(QStringLiteral("TERMO AUTORIZAÇÃO DE FRETAMENTO"), QStringLiteral("PLACA DO VEÍCULO"));
        // The value sits under its caption, where the CT-e's legislation note would start.
        if (Texto *v = T(QStringLiteral("rllMsgModal"))) {
            // 3.4 mm is the top of the cells and 3 mm the depth of a caption, the same offsets as
            // the other values of this band have. The size goes from 5 to 6 points to match them
            // too.
            v->ret = QRectF(v->ret.left(), 3.4 + 3, v->ret.width(), 2.4);
            v->tamanho(6);
        }
        return true;
    });
    const double h = U(44), y = 3.4;
    Caixa(b, QRectF(0, 0, W, h));
    Rot(b, 0.6, 0.3, W - 1.2, 3, QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"), QStringLiteral("rllTituloLotacao"),
        6.5, true);
    Lin(b, QRectF(0, y, W, 0));
    // Five columns of 148 units, or 39.16 mm. The last starts at 156.63 mm and takes the remaining
    // 39.37 mm.
    const double x1 = U(148), x2 = U(296), x3 = U(444), x4 = U(592);
    Cap(b, 0.6, y + 0.2, x1 - 1.2, QStringLiteral("RNTRC DA EMPRESA"), QStringLiteral("rllTituloRntrc"));
    Val(b, 0.6, y + 3, x1 - 1.2, QStringLiteral("rllRntrcEmpresa"));
    Caixa(b, QRectF(x1, y, x2 - x1, h - y), QStringLiteral("rlsCIOT"));
    Cap(b, x1 + 0.6, y + 0.2, x2 - x1 - 1.2, QStringLiteral("CIOT"), QStringLiteral("rllTituloCIOT"));
    Val(b, x1 + 0.6, y + 3, x2 - x1 - 1.2, QStringLiteral("rllCIOT"));
    Lin(b, QRectF(x2, y, 0, h - y), QStringLiteral("RLDraw36"));
    Cap(b, x2 + 0.6, y + 0.2, x3 - x2 - 1.2, QStringLiteral("LOTAÇÃO"), QStringLiteral("rllTituloLotacaoCampo"));
    Val(b, x2 + 0.6, y + 3, x3 - x2 - 1.2, QStringLiteral("rllLotacao"));
    Lin(b, QRectF(x3, y, 0, h - y), QStringLiteral("RLDraw37"));
    Cap(b, x3 + 0.6, y + 0.2, x4 - x3 - 1.2, QStringLiteral("DATA PREVISTA DE ENTREGA"), QStringLiteral("rllTituloDtPrev"));
    Val(b, x3 + 0.6, y + 3, x4 - x3 - 1.2, QStringLiteral("rllDtPrevEntrega"));
    Lin(b, QRectF(x4, y, 0, h - y), QStringLiteral("RLDraw38"));
    Cap(b, x4 + 0.6, y + 0.2, W - x4 - 1.2, {}, QStringLiteral("rllTituloMsgModal"));
    Texto &nota = Rot(b, x4 + 0.6, y + 0.4, W - x4 - 1.2, h - y - 0.6,
                      QStringLiteral("ESTE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE RODOVIÁRIO EM VIGOR"),
                      QStringLiteral("rllMsgModal"), 5);
    nota.quebraLinhas = true;
    nota.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
}

// ============================================================ print time

void TfrmDACTeRLRetrato::Privado::Habilitacoes()
{
    // Decides from the document and the settings which bands take part; which page they print on
    // is left to their callbacks. Each flag is written as true or false, so none carries over from
    // an earlier printing. Bands not named here, such as the header, the values and the
    // observations, keep the enabled state Nova gave them.
    const TCTe &x = c();
    using TC = TpcteTipoCTe;
    const TC tp = x.ide.tpCTe;
    const auto em = [tp](std::initializer_list<TC> l) { return std::find(l.begin(), l.end(), tp) != l.end(); };
    const bool os = mod67(), simp = Simplificado(x);
    const TModal m = x.ide.modal;
    const bool barra = dacte().PosCanhotoLayout == TPosReciboLayout::prlBarra;
    const TRodo &rodo = simp ? x.infModal.rodo : x.infCTeNorm.rodo;
    habilitada[QStringLiteral("rlb_01_ReciboBarra")] = barra;
    // An air CT-e leaves this one enabled as well. Inicio and the band's callback then keep it off
    // the page, where the air stub stands instead.
    habilitada[QStringLiteral("rlb_01_Recibo")] = !barra && em({TC::tcNormal, TC::tcComplemento, TC::tcCTeSimp});
    habilitada[QStringLiteral("rlb_01_Recibo_Aereo")] =
        m == TModal::mdAereo && em({TC::tcNormal, TC::tcComplemento});
    // These two exclude each other: a model 67 or simplified CT-e gets the band with the route and
    // the taker, any other gets the band with the four parties.
    habilitada[QStringLiteral("rlb_03_DadosDACTe")] = !(os || simp);
    habilitada[QStringLiteral("rlb_03_DadosDACTe_OS")] = os || simp;
    habilitada[QStringLiteral("rlb_04_DadosNotaFiscal")] =
        em({TC::tcNormal, TC::tcSubstituto, TC::tcCTeSimp, TC::tcSubstCTeSimpl}) && !os;
    habilitada[QStringLiteral("rlb_05_Complemento")] = tp == TC::tcComplemento;
    habilitada[QStringLiteral("rlb_06_ProdutosPerigosos")] = x.infCTeNorm.peri.Count() > 0;
    habilitada[QStringLiteral("rlb_CTeOS_PrestacaoServico")] = os;
    habilitada[QStringLiteral("rlb_07_HeaderItens")] =
        em({TC::tcNormal, TC::tcComplemento, TC::tcSubstituto, TC::tcCTeSimp, TC::tcSubstCTeSimpl}) && !os;
    habilitada[QStringLiteral("rlb_Cte_Anulado_Substituido")] = em({TC::tcAnulacao, TC::tcSubstituto});
    habilitada[QStringLiteral("rlb_Fluxo_Carga")] = versao30() && !os && m == TModal::mdAereo;
    habilitada[QStringLiteral("rlb_06_VeiculosNovos")] = x.infCTeNorm.veicNovos.Count() > 0;
    habilitada[QStringLiteral("rlb_Dados_Seguradora")] = os || m == TModal::mdMultimodal;
    habilitada[QStringLiteral("rlb_10_ModRodFracionado")] =
        m == TModal::mdRodoviario && em({TC::tcNormal, TC::tcCTeSimp});
    // Full load has a band of its own only before 3.00. For a normal CT-e it comes in addition to
    // the general road band above, which already says whether the load is full.
    habilitada[QStringLiteral("rlb_11_ModRodLot104")] =
        m == TModal::mdRodoviario && rodo.lota == TpcteLotacao::ltSim && !versao30();
    habilitada[QStringLiteral("rlb_12_ModAereo")] = m == TModal::mdAereo && tp == TC::tcNormal;
    habilitada[QStringLiteral("rlb_13_ModAquaviario")] = m == TModal::mdAquaviario && tp == TC::tcNormal;
    habilitada[QStringLiteral("rlb_14_ModFerroviario")] = m == TModal::mdFerroviario && tp == TC::tcNormal;
    habilitada[QStringLiteral("rlb_15_ModDutoviario")] = m == TModal::mdDutoviario && tp == TC::tcNormal;
}

void TfrmDACTeRLRetrato::Privado::CarregarTabelaDocumentos()
{
    // The page source is set after the table has been loaded, so that it is the one the report
    // ends up with.
    campos.CarregarDocumentos(f, false);
    // The report walks pages, not table rows: the documents band keeps its own row.
    f.RLCTe.setFonte(&fontePaginas);
    linhaAtual = 0;
}

void TfrmDACTeRLRetrato::Privado::Inicio()
{
    const TCTe &x = c();
    // Clears what an earlier printing left: the record of bands, the document lines and the marks
    // of progress. An old ValorPrestacaoImpresso, for one, would keep the values band out of the
    // new printing.
    impressas.clear();
    linhasDoc.clear();
    LinhasDocumentos = 0;
    CabecalhoItensImpresso = false;
    ValorPrestacaoImpresso = false;
    // Has to come before the rest, because the visibility of the footers and the page count below
    // both read the flags it sets.
    Habilitacoes();
    // A stub at the foot of the page keeps room on page 1 only when it prints there.
    for (const auto &[nome, b] : bandas)
        if (b->tipo() == TipoBanda::RodapePagina)
            b->visivel = habilitada[nome]
                && !(nome == QLatin1String("rlb_01_Recibo") && x.ide.modal == TModal::mdAereo);
    // 1. The carried documents.
    CarregarTabelaDocumentos();
    // 3. Federal taxes of the CT-e OS.
    Bd *valores = f.Banda(QStringLiteral("rlb_06_ValorPrestacao"));
    const bool os = mod67();
    // The strip of federal taxes is drawn between units 117 and 144. With it the band is 38.1 mm
    // high; without it the band ends at 30.96 mm, exactly where the strip would begin.
    valores->altura = U(os ? 144 : 117);
    for (const auto &e : valores->elementos())
        if (e->nome.startsWith(QLatin1String("rlpnlTributosFederais")) || e->nome.startsWith(QLatin1String("rlblVlr")))
            e->visivel = os;
    // 4. Modal band heights.
    for (const QString &n : {QStringLiteral("rlb_10_ModRodFracionado"), QStringLiteral("rlb_11_ModRodLot104"),
                             QStringLiteral("rlb_12_ModAereo"), QStringLiteral("rlb_13_ModAquaviario"),
                             QStringLiteral("rlb_14_ModFerroviario"), QStringLiteral("rlb_15_ModDutoviario")})
        f.Banda(n)->altura = 0;
    const TRodo &rodo = Simplificado(x) ? x.infModal.rodo : x.infCTeNorm.rodo;
    // The loop above brought all six modal bands to 0; here only the document's own modal gets its
    // height back. Rail and pipeline have nothing to print and stay at 0.
    switch (x.ide.modal) {
    case TModal::mdRodoviario:
        f.Banda(QStringLiteral("rlb_10_ModRodFracionado"))->altura = U(44);
        if (rodo.lota == TpcteLotacao::ltSim)
            f.Banda(QStringLiteral("rlb_11_ModRodLot104"))->altura = U(107);
        break;
    case TModal::mdAereo: f.Banda(QStringLiteral("rlb_12_ModAereo"))->altura = U(97); break;
    case TModal::mdAquaviario: f.Banda(QStringLiteral("rlb_13_ModAquaviario"))->altura = U(92); break;
    default: break;
    }
    // 5. Title.
    f.RLCTe.tituloDocumento = QStringLiteral("CT-e: ") + NumeroFormatado(x.ide.nCT);
    // 6. QR code, or a wider key area without it.
    auto *qr = dynamic_cast<relatorio::CodigoQR *>(f.Controle(QStringLiteral("imgQRCode")));
    // Cabecalho makes these names with exactly these kinds of element. Renaming one there, or
    // drawing it as another kind, would make the cast give null here.
    auto *barras = dynamic_cast<relatorio::CodigoBarras *>(f.Controle(QStringLiteral("rlbCodigoBarras")));
    // With no QR code its frame is hidden and the barcode spreads over the free room: the frame
    // goes from 86 to 114 mm and the barcode from 82 to 110 mm, which keeps 2 mm of margin on
    // either side.
    if (!campos.QRCode(qr)) {
        Mostra(QStringLiteral("rlsLinhaV07"), false);
        if (Elemento *l = f.Controle(QStringLiteral("rlsLinhaH03")))
            l->ret.setWidth(W - 82);
        barras->ret.setWidth(W - 86);
    }
    // 7. Series, number, key barcode.
    Define(QStringLiteral("rllSerie"), QString::number(x.ide.serie));
    Define(QStringLiteral("rllNumCte"), NumeroFormatado(x.ide.nCT));
    // Must be set before the receipt stub is dealt with, since the stub's barcode copies this
    // text.
    barras->texto = ZIDeDFeUtil::CaracteresChave(x.infCte.Id);
    // 8. Receipt stub: the bar-style stub's layout.
    if (dacte().PosCanhotoLayout == TPosReciboLayout::prlBarra) {
        Bd *b = f.Banda(QStringLiteral("rlb_01_ReciboBarra"));
        const bool resumo = dacte().ExibeResumoCanhoto;
        // 65 units are 17.2 mm; the 20 more for the summary make 22.49 mm.
        b->altura = U(65 + (resumo ? 20 : 0));
        const double desloca = resumo ? U(20) : 0;
        // Lines below the declaration move down to make room for the summary.
        for (const auto &e : b->elementos()) {
            // Keeps each element's drawn frame the first time and starts from it at every later
            // printing. Shifting the current frame instead would push the lines another 5.29 mm
            // down each time.
            const QRectF r0 = base.try_emplace(e.get(), e->ret).first->second;
            QRectF r = r0;
            // With the summary on, the line at 10.5 mm goes to 15.79 and the captions at 11 mm to
            // 16.29, while the declaration, the barcode and the number stay where they are.
            if (r.top() >= 10.4)
                r.translate(0, desloca);
            if (e->nome == QLatin1String("rlBarraiCanhoto"))
                r.setHeight(b->altura);
            // Uses the top after the shift, so the box still ends at the foot of the stub: 22.49 -
            // 15.79 = 6.7 mm, the same height as without the summary.
            if (e->nome == QLatin1String("rlBarraData"))
                r.setHeight(b->altura - r.top());
            e->ret = r;
        }
        Define(QStringLiteral("RLBarraRecebemosDe"),
               QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU POR "
                              "CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"));
        dynamic_cast<relatorio::CodigoBarras *>(f.Controle(QStringLiteral("RLBarraBarcode")))->texto = barras->texto;
        Define(QStringLiteral("rlBarraNumero"), NumeroFormatado(x.ide.nCT));
        Define(QStringLiteral("rlBarraSERIE"), QString::number(x.ide.serie));
        Define(QStringLiteral("rllBarraCTe"), os ? QStringLiteral("CT-E OS") : QStringLiteral("CT-E"));
        if (Texto *m = T(QStringLiteral("RLBarraResumo"))) {
            m->visivel = resumo;
            m->texto = resumo ? f.ResumoCanhoto() : QString();
        }
    }
    // The pages the carried documents need: 10 rows on the first, 59 on each further.
    int paginas = 1;
    const int linhas = f.TabelaDocumentos().quantidade();
    // The division rounds up. Up to 10 rows need one page, 11 to 69 need two, and 70 need three,
    // as (70 - 10 + 58) / 59 = 2 more. The band's flag is tested too, because a document that does
    // not print the list needs no pages for it.
    if (habilitada[QStringLiteral("rlb_07_HeaderItens")] && linhas > kLinhasPagina1)
        paginas += (linhas - kLinhasPagina1 + kLinhasContinuacao - 1) / kLinhasContinuacao;
    fontePaginas.paginas = paginas;
}

void TfrmDACTeRLRetrato::Privado::PreencherCabecalho()
{
    // Runs on every page, since the header band's callback has no page test. Whatever is changed
    // here must therefore give the same result when it is done again.
    const TCTe &x = c();
    TZIDeCTeDACTeRL &cfg = dacte();
    // 1. Logo.
    auto *logo = dynamic_cast<relatorio::Imagem *>(f.Controle(QStringLiteral("rliLogo")));
    Texto *emit = T(QStringLiteral("rlmEmitente"));
    Texto *dados = T(QStringLiteral("rlmDadosEmitente"));
    // An empty setting is not tried as a file, and a picture that fails to load counts as having
    // no logo; in both cases the issuer's text takes over the room.
    const bool temLogo = !cfg.Logo.isEmpty() && TDFeReportFortes::CarregarImagemLogo(*logo, cfg.Logo);
    logo->visivel = temLogo;
    if (!temLogo) {
        // The issuer's lines go from 28 mm and 53 mm wide to 1 mm and 80 mm wide, each keeping its
        // top and height. QRectF::setLeft holds the right edge and so alters the width, which is
        // why setWidth has to follow it.
        dados->ret = QRectF(emit->ret.left(), dados->ret.top(), emit->ret.width(), dados->ret.height());
        emit->ret = QRectF(1, emit->ret.top(), 80, emit->ret.height());
        dados->ret.setLeft(1);
        dados->ret.setWidth(80);
    }
    // 2. Watermark.
    campos.MarcaDagua(dynamic_cast<relatorio::Imagem *>(f.Controle(QStringLiteral("rliMarcadAgua"))));
    // 3. Issuer.
    if (cfg.ExpandeLogoMarca) {
        emit->visivel = false;
        dados->visivel = false;
        // The expanded logo takes the issuer's cell of 82 by 28 mm nearly whole, so the name and
        // data that normally stand there are hidden.
        logo->ret = QRectF(U(2), U(3), 80, 26);
        TDFeReportFortes::AplicarExpandeLogoMarca(*logo, cfg.ExpandeLogoMarcaConfig);
    } else {
        emit->visivel = true;
        dados->visivel = true;
        emit->texto = x.emit.xNome;
        // A long name takes a smaller letter rather than run into the data under it.
        relatorio::ReduzAteCaber(*emit, 6);
        const QStringList l = campos.LinhasEmitente(true, true);
        dados->texto = l.join(u'\n');
    }
    // 4. Modal, model, emission, key, kind of CT-e and of service.
    campos.Identificacao();
    // 5. Taker and payment, or the global CT-e from 3.00 on.
    if (versao30()) {
        // From 3.00 on the cells of the taker and the payment change their use. On an ordinary
        // CT-e they tell whether it is a global one and give its note; on model 67 the two become
        // a single cell with the CFOP and the nature of the operation.
        if (!mod67()) {
            Define(QStringLiteral("rllTituloTomaServico"), QStringLiteral("INDICADOR DO CT-E GLOBALIZADO"));
            Define(QStringLiteral("rllTituloFormaPagamento"), QStringLiteral("INFORMAÇÕES DO CT-E GLOBALIZADO"));
            if (x.ide.indGlobalizado == TIndicador::tiSim) {
                Define(QStringLiteral("rllTomaServico"), QStringLiteral("SIM"));
                const QString obs = x.infCTeNorm.infGlobalizado.xObs.trimmed();
                if (!obs.isEmpty())
                    Define(QStringLiteral("rllFormaPagamento"), obs);
            } else {
                Define(QStringLiteral("rllTomaServico"), QStringLiteral("NÃO"));
            }
        } else {
            Define(QStringLiteral("rllTituloTomaServico"),
                   QStringLiteral("CÓDIGO FISCAL DE OPERAÇÕES E PRESTAÇÕES - NATUREZA DA OPERAÇÃO"));
            Define(QStringLiteral("rllTituloFormaPagamento"), {});
            // A CFOP of fewer than four digits is filled with zeros on the left, so 0 prints as
            // 0000.
            Define(QStringLiteral("rllTomaServico"),
                   QString::number(x.ide.CFOP).rightJustified(4, u'0') + QStringLiteral(" - ") + x.ide.natOp);
            if (Texto *t = T(QStringLiteral("rllTomaServico"))) {
                t->ret.setWidth(82 - 1.2); // over the payment cell, which is empty
                t->tamanho(5.5);
            }
            // The two cells become one, for the caption and the value that span them.
            if (Texto *t = T(QStringLiteral("rllTituloTomaServico")))
                t->ret.setWidth(82 - 1.2);
            if (Bd *b = f.Banda(QStringLiteral("rlb_02_Cabecalho")))
                for (const auto &e : b->elementos())
                    if (dynamic_cast<relatorio::Retangulo *>(e.get()) && qFuzzyCompare(e->ret.top(), 34.5)
                        && qFuzzyCompare(e->ret.width(), 41.0)) {
                        // Zero needs its own test, because qFuzzyCompare is relative and does not
                        // work against 0. The left box grows to 82 mm and the right one is hidden.
                        // On a later page the left box no longer has a width of 41, so the search
                        // passes it over and nothing changes twice.
                        if (qFuzzyIsNull(e->ret.left()))
                            e->ret.setWidth(82);
                        else if (qFuzzyCompare(e->ret.left(), 41.0))
                            e->visivel = false;
                    }
            Define(QStringLiteral("rllFormaPagamento"), {});
        }
    } else {
        // A taker given in full in toma4 is recognised by having a name; without one the role in
        // toma03 counts. PreencherPartes tells the two cases apart by the same test.
        Define(QStringLiteral("rllTomaServico"), TomadorToDescricao(x.ide.toma4.xNome.isEmpty() ? x.ide.toma03.toma
                                                                                              : x.ide.toma4.toma));
        Define(QStringLiteral("rllFormaPagamento"), FormaPagamentoCTeToDescricao(x.ide.forPag));
    }
    // 6. Authorised or contingency presentation.
    using E = TZIDeTipoEmissao;
    const int cStat = x.procCTe.cStat;
    const bool statusFinal = cStat == 100 || cStat == 101 || cStat == 110;
    const E te = x.ide.tpEmis;
    // Normal, SCAN and SVC emissions print the protocol whatever the status. Contingency and FS-DA
    // do so only when the status is 100, 101 or 110; until then they print the contingency data,
    // as DPEC does with any status.
    const bool autorizada = te == E::teNormal || te == E::teSCAN || te == E::teSVCRS || te == E::teSVCSP
        || ((te == E::teContingencia || te == E::teFSDA) && statusFinal);
    const bool contingencia = te == E::teDPEC || ((te == E::teContingencia || te == E::teFSDA) && !statusFinal);
    auto *cont = dynamic_cast<relatorio::CodigoBarras *>(f.Controle(QStringLiteral("RLBarcode1")));
    if (autorizada) {
        Mostra(QStringLiteral("rllVariavel1"), true);
        Mostra(QStringLiteral("rllVariavel2"), true);
        cont->visivel = false;
        Define(QStringLiteral("rllDescricao"), DescricaoProtocolo(cStat, QStringLiteral("N. PROTOCOLO")));
        Define(QStringLiteral("rllProtocolo"), TextoProtocolo(x.procCTe));
    } else if (contingencia) {
        Mostra(QStringLiteral("rllVariavel1"), false);
        Mostra(QStringLiteral("rllVariavel2"), false);
        // One string feeds both the barcode and the digits printed below it, so the two carry the
        // same data.
        const QString dadosCTe = TZIDeCTe::GerarChaveContingencia(x);
        cont->texto = dadosCTe;
        cont->visivel = true;
        Define(QStringLiteral("rllDescricao"), QStringLiteral("DADOS DO CT-E"));
        Define(QStringLiteral("rllProtocolo"), FormatarChave(dadosCTe));
    }
    // 7. SUFRAMA.
    Define(QStringLiteral("rllInscSuframa"), x.dest.ISUF);
    // 8. CT-e OS titles.
    if (mod67()) {
        Define(QStringLiteral("rllTituloDACTe"), QStringLiteral("DACTE OS"));
        Define(QStringLiteral("rllSubtituloDACTe"),
               QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico para Outros Serviços"));
    }
}

void TfrmDACTeRLRetrato::Privado::PreencherPartes()
{
    const TCTe &x = c();
    campos.Partes();
    // The taker is a party of its own when toma4 has a name. Otherwise its role picks one of the
    // four parties, and that party's data is printed a second time under the Toma labels. The last
    // argument asks for the address in one line, as the block has a single address label.
    if (!x.ide.toma4.xNome.isEmpty()) {
        campos.Parte(QStringLiteral("Toma"), x.ide.toma4, x.ide.toma4.enderToma, true);
    } else {
        switch (x.ide.toma03.toma) {
        case TpcteTomador::tmRemetente: campos.Parte(QStringLiteral("Toma"), x.rem, x.rem.enderReme, true); break;
        case TpcteTomador::tmExpedidor: campos.Parte(QStringLiteral("Toma"), x.exped, x.exped.enderExped, true); break;
        case TpcteTomador::tmRecebedor: campos.Parte(QStringLiteral("Toma"), x.receb, x.receb.enderReceb, true); break;
        case TpcteTomador::tmDestinatario: campos.Parte(QStringLiteral("Toma"), x.dest, x.dest.enderDest, true); break;
        default: break;
        }
    }
    // A name of the schema's 60 characters takes a smaller letter rather than run
    // over the box beside it.
    for (const char *s : {"Remet", "Dest", "Exped", "Receb", "Toma"})
        if (Texto *t = T(QStringLiteral("rllRazao") + QLatin1String(s)))
            relatorio::ReduzAteCaber(*t, 4);
}

void TfrmDACTeRLRetrato::Privado::PreencherCarga()
{
    const TCTe &x = c();
    const TInfCarga &carga = Simplificado(x) ? x.infCarga : x.infCTeNorm.infCarga;
    Define(QStringLiteral("rllProdPredominante"), carga.proPred);
    Define(QStringLiteral("rllOutrasCaracCarga"), carga.xOutCat);
    Define(QStringLiteral("rllVlrTotalMerc"), Valor(carga.vCarga, 5));
    // Gives the number of lines in the tallest quantity memo, from which the band's height is
    // worked out below.
    const int maisLinhas = campos.Quantidades(false);
    QStringList s[4];
    // Each policy adds one entry to all four lists, blank or not, so that the memos stay level
    // line by line.
    for (int i = 0; i < x.infCTeNorm.seg.Count(); ++i) {
        const auto &g = *x.infCTeNorm.seg.GetItem(i);
        s[0] << g.xSeg;
        s[1] << RspSegToDescricao(g.respSeg);
        s[2] << g.nApol;
        s[3] << g.nAver;
    }
    const QStringList memos{QStringLiteral("rlmNomeSeguradora"), QStringLiteral("rlmRespSeguroMerc"),
                            QStringLiteral("rlmNroApolice"), QStringLiteral("rlmNroAverbacao")};
    for (int i = 0; i < 4; ++i)
        Define(memos.at(i), s[i].join(u'\n'));
    Bd *b = f.Banda(QStringLiteral("rlb_04_DadosNotaFiscal"));
    // 9 mm down to the memos, 2.6 mm a line and 0.8 mm of margin. Five lines need 22.8 mm and fit
    // the 23.81 mm drawn; six need 25.4 mm and raise the band. This runs while the band of the
    // parties is being prepared, because the cargo band comes later and its height must be known
    // by then.
    b->altura = std::max(U(90), 9 + std::max(1, maisLinhas) * 2.6 + 0.8);
    // Column layout: from 3.00 the insurance goes and the quantities spread out.
    const bool v30 = versao30();
    const double hq = b->altura - 6;
    for (const auto &e : b->elementos()) {
        const QString &n = e->nome;
        if (n.startsWith(QLatin1String("rlmNomeSeguradora")) || n.startsWith(QLatin1String("rlmRespSeguroMerc"))
            || n.startsWith(QLatin1String("rlmNroApolice")) || n.startsWith(QLatin1String("rlmNroAverbacao"))
            || n.startsWith(QLatin1String("rlsSeguroSeparador")))
            e->visivel = !v30;
        if (n == QLatin1String("rlsQuadroCarga"))
            e->ret.setHeight(hq);
    }
    // Left edges, widths and dividers of the quantity columns from 3.00 on, in report units. With
    // the insurance gone they cover the whole band: the last column runs from 456 to 736 of about
    // 741 units.
    static const double xs30[5] = {5, 118, 232, 341, 456}, ws30[5] = {100, 100, 100, 100, 280};
    static const double seps30[4] = {112, 224, 336, 448};
    for (int i = 0; i < 5; ++i) {
        // Before 3.00 the columns start at 1, 21, 41, 61 and 81 mm with dividers at 20, 40, 60 and
        // 80 mm, which leaves the part from 99 mm on to the insurance.
        const double x0 = v30 ? U(xs30[i]) : 1 + i * 20.0;
        const double w0 = v30 ? U(ws30[i]) : (i == 4 ? 18.5 : 19);
        if (Elemento *e = f.Controle(QStringLiteral("rllQtdUnidMedida%1").arg(i + 1)))
            e->ret = QRectF(x0, e->ret.top(), w0, e->ret.height());
        if (Elemento *e = f.Controle(QStringLiteral("rlmQtdUnidMedida%1").arg(i + 1)))
            e->ret = QRectF(x0, e->ret.top(), w0, e->ret.height());
        // The first column has no divider on its left, so divider i stands before column i and the
        // table of dividers is read at i - 1.
        if (i > 0)
            if (Elemento *e = f.Controle(QStringLiteral("rlsQtdSeparador%1").arg(i)))
                e->ret = QRectF(v30 ? U(seps30[i - 1]) : i * 20.0, 6, 0, hq);
    }
    for (int i = 0; i < 4; ++i)
        if (Elemento *e = f.Controle(QStringLiteral("rlsSeguroSeparador%1").arg(i + 1)))
            e->ret.setHeight(hq);
}

// Takes the next rows of the table for the current page, writes them into the two column memos and
// grows the band to hold them. On a later page with no rows left it returns false and the band
// stays out; on page 1 it prints even when the table is empty.
bool TfrmDACTeRLRetrato::Privado::PreencherDocumentos(Bd &b)
{
    Texto *col[2] = {T(QStringLiteral("rlDocOrig_tpDoc1")), T(QStringLiteral("rlDocOrig_tpDoc2"))};
    col[0]->texto.clear();
    col[1]->texto.clear();
    relatorio::FonteTabela &tab = f.TabelaDocumentos();
    const int total = tab.quantidade();
    const int pg = pagina();
    // Page 1 starts the table. A later page goes on from linhaAtual only if the band has printed
    // before; if it has not, as when it found no room on page 1, the rows read there were never
    // printed and the table starts again.
    if (pg == 1)
        linhaAtual = 0;
    else if (!CabecalhoItensImpresso)
        linhaAtual = 0;
    if (pg > 1 && linhaAtual >= total)
        return false;
    QStringList linhas[2];
    // A table row holds up to two documents, in fields ending in _1 and _2. An empty type means
    // there is no document in that half; the empty string it gives is not added to the column.
    const auto linha = [&tab](int r, const QString &s) {
        const QString tipo = tab.valor(r, QStringLiteral("TIPO_") + s).toString();
        if (tipo.isEmpty())
            return QString();
        const QString doc = tab.valor(r, QStringLiteral("CNPJCPF_") + s).toString();
        // The type takes 33 characters and the CNPJ/CPF 20, so the number begins at character 53,
        // under its caption. An entry of more than 18 characters, the length of a punctuated CNPJ,
        // is given 54 instead. leftJustified does not cut, so a longer text pushes the rest to the
        // right.
        return tipo.leftJustified(33, u' ') + doc.leftJustified(doc.size() > 18 ? 54 : 20, u' ')
            + tab.valor(r, QStringLiteral("DOCUMENTO_") + s).toString();
    };
    int nestaPagina = 0;
    while (linhaAtual < total) {
        const QString l1 = linha(linhaAtual, QStringLiteral("1")), l2 = linha(linhaAtual, QStringLiteral("2"));
        if (!l1.isEmpty())
            linhas[0] << l1;
        if (!l2.isEmpty())
            linhas[1] << l2;
        ++linhaAtual;
        ++nestaPagina;
        // Page 1 is measured by nestaPagina alone, so its ten rows do not use up the allowance of
        // the page after it.
        if (pg > 1)
            ++LinhasDocumentos;
        if (pg == 1 && nestaPagina >= kLinhasPagina1)
            break;
        // The counter has already gone up at this point, so the loop ends with it at 59. A table
        // of 80 rows prints rows 0 to 9 on page 1, rows 10 to 68 on page 2 and rows 69 to 79 on
        // page 3.
        if (pg > 1 && LinhasDocumentos > kLinhasContinuacao - 1)
            break;
    }
    const double lh = 2.1; // one line of the 5-point memo
    const int n = int(std::max(linhas[0].size(), linhas[1].size()));
    for (int i = 0; i < 2; ++i) {
        col[i]->texto = linhas[i].join(u'\n');
        col[i]->ret.setHeight(std::max(U(12) * 0 + n * lh + 1, 3.0));
        linhasDoc[{pg, i + 1}] = linhas[i];
    }
    // 6.2 mm down to the memos, 2.1 mm a line and 2 mm below. Six lines need 20.8 mm and fit the
    // drawn 21.43 mm; ten need 29.2 mm and grow the band. The longer column decides.
    b.altura = std::max(U(81), 6.2 + n * lh + 2);
    if (Elemento *e = f.Controle(QStringLiteral("rlsHeaderItens")))
        e->ret.setHeight(b.altura);
    // The divider starts 3.2 mm down, under the title, so it is that much shorter than the band.
    if (Elemento *e = f.Controle(QStringLiteral("rld_07_headerItens")))
        e->ret.setHeight(b.altura - 3.2);
    return true;
}

// Puts together the observations and the contingency notices, chooses at most one warning to print
// across them, and sizes the memo, the frame and the warning to the result. It always returns
// true; the page test is in the callback that calls it.
bool TfrmDACTeRLRetrato::Privado::PreencherObs(Bd &b)
{
    const TCTe &x = c();
    TZIDeCTeDACTeRL &cfg = dacte();
    using E = TZIDeTipoEmissao;
    const int cStat = x.procCTe.cStat;
    const bool statusFinal = cStat == 100 || cStat == 101 || cStat == 110;
    QString obs = SemBR(x.compl.xObs);
    const auto acrescenta = [&obs](const QString &l) { obs = obs.isEmpty() ? l : obs + u'\n' + l; };
    const E te = x.ide.tpEmis;
    // The three contingency emissions carry this notice until the status is 100, 101 or 110.
    if ((te == E::teContingencia || te == E::teDPEC || te == E::teFSDA) && !statusFinal)
        acrescenta(QStringLiteral("DACTE em Contingência - Impresso em decorrência de problemas técnicos."));
    if (te == E::teDPEC && cfg.EPECEnviado)
        acrescenta(QStringLiteral("EPEC regularmente recebida pela Receita Federal do Brasil"));
    // The marker is replaced after the notices have been added, so that it acts on the whole text,
    // and before the height is measured, because each break it makes adds a line.
    const QString marcador = cfg.CaractereQuebraDeLinha();
    if (!marcador.isEmpty())
        obs.replace(marcador, QStringLiteral("\n"));
    Texto *msg = T(QStringLiteral("rllMsgTeste"));
    // Hidden first, so that a warning shown in an earlier printing does not stay on.
    msg->visivel = false;
    QString aviso;
    bool mostra = false;
    // The test environment comes before any status: a cancelled document there still gets the
    // homologation warning. Only then does the status count, and the not-sent wording is left for
    // documents without a status.
    if (x.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao) {
        // The band's height follows the number of lines, so a short text is filled up with blank
        // lines to give the large warning room. No text or up to four lines become six; five lines
        // or more stay as they are.
        QStringList l = obs.isEmpty() ? QStringList() : obs.split(u'\n');
        if (l.size() < 5)
            while (l.size() < 6)
                l << QString();
        obs = l.join(u'\n');
        aviso = x.procCTe.nProt.isEmpty() ? QStringLiteral("CT-e NÃO ENVIADO, SEM VALOR FISCAL - HOMOLOGAÇÃO")
                                          : QStringLiteral("CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO");
        mostra = true;
    } else if (cStat > 0) {
        // Among documents that have a status, the Cancelada setting marks one as cancelled even if
        // the status is another. Status 100 alone gives no warning, and any status not named here
        // prints the reason that came with it.
        if (cStat == 101 || cfg.Cancelada) {
            aviso = QStringLiteral("CT-e CANCELADO");
            mostra = true;
        } else if (cStat == 110) {
            aviso = QStringLiteral("CT-e DENEGADO");
            mostra = true;
        } else if (cStat != 100) {
            aviso = x.procCTe.xMotivo;
            mostra = true;
        }
    } else if (te != E::teFSDA && te != E::teDPEC) {
        // A contingency DACTE (FS-DA, EPEC not yet authorised) travels with the
        // cargo as a valid document: its contingency notice is all it carries.
        mostra = true;
        aviso = x.procCTe.nProt.isEmpty() ? QStringLiteral("CT-e NÃO ENVIADO, SEM VALOR FISCAL")
                                          : QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    }
    if (mostra) {
        msg->texto = aviso;
        msg->visivel = true;
    }
    Texto *memo = T(QStringLiteral("rlmObs"));
    memo->texto = obs;
    // The frame holds the lines as they wrap, not only those the text breaks.
    const double alturaMemo = relatorio::LinhasQuebradas(*memo) * std::max(2.75, relatorio::AlturaLinhaMemo(*memo));
    memo->ret.setHeight(alturaMemo);
    // The 24 units are 6.35 mm for the title and the margin. A single line of 2.75 mm makes a band
    // of 9.1 mm; when a warning shows, that is raised to 38 units, or 10.05 mm.
    b.altura = alturaMemo + U(24);
    if (msg->visivel && b.altura < U(68))
        b.altura = std::max(b.altura, U(38));
    // Comes after the height is settled, because the warning is centred in the area from 3.4 mm
    // down to the foot of the band. It is kept at least 6 mm high for its large letters.
    msg->ret = QRectF(0, 3.4, W, std::max(b.altura - 3.6, 6.0));
    if (Elemento *e = f.Controle(QStringLiteral("rlsObs")))
        e->ret.setHeight(b.altura);
    return true;
}

void TfrmDACTeRLRetrato::Privado::PreencherExcEmitente()
{
    const TCTe &x = c();
    const QString marcador = dacte().CaractereQuebraDeLinha();
    // An empty marker is passed over, as in PreencherObs: QString::replace with an empty search
    // text would put a break around every character.
    const auto quebra = [&marcador](QString s) {
        if (!marcador.isEmpty())
            s.replace(marcador, QStringLiteral("\n"));
        return s;
    };
    QStringList emitente;
    for (int i = 0; i < x.compl.ObsCont.Count(); ++i) {
        const auto &o = *x.compl.ObsCont.GetItem(i);
        emitente << SemBR(o.xCampo + QStringLiteral(": ") + o.xTexto);
    }
    QStringList fisco;
    // Text of blanks alone is left out, so that it does not put an empty line above the notes. The
    // free text for the tax authority comes before the named notes.
    if (!x.imp.infAdFisco.trimmed().isEmpty())
        fisco << SemBR(x.imp.infAdFisco);
    for (int i = 0; i < x.compl.ObsFisco.Count(); ++i) {
        const auto &o = *x.compl.ObsFisco.GetItem(i);
        fisco << SemBR(o.xCampo + QStringLiteral(": ") + o.xTexto);
    }
    Define(QStringLiteral("rlmObsExcEmitente"), quebra(emitente.join(u'\n')));
    Define(QStringLiteral("rlmObsFisco"), quebra(fisco.join(u'\n')));
}

// ============================================================ the form

TfrmDACTeRLRetrato::TfrmDACTeRLRetrato() : d(std::make_unique<Privado>(*this))
{
    // The report belongs to the form's base and exists by now, which Privado relies on when it
    // takes a reference to it. The bands are made later, by Montar, once the settings are in
    // place.
    RLCTe.papel = relatorio::Papel::A4();
    RLCTe.tituloDocumento = QStringLiteral("DACT-e Retrato");
}

// Defined here because destroying the unique_ptr needs the complete type of Privado.
TfrmDACTeRLRetrato::~TfrmDACTeRLRetrato() = default;

void TfrmDACTeRLRetrato::Registrar()
{
    // Registers a maker and not an instance, so each request for the portrait layout gets a form
    // with its own state.
    TZIDeCTeDACTeRL::RegistrarLayout(TLayoutDACTe::Retrato, [] { return std::make_unique<TfrmDACTeRLRetrato>(); });
}

// The band names in page order, with the cut line first whatever the position of the stub. Bands
// are found by name alone, so the strings must match those given to Nova.
const QStringList &TfrmDACTeRLRetrato::NomesBandas()
{
    static const QStringList nomes{
        QStringLiteral("rlb_DivisaoRecibo"),        QStringLiteral("rlb_01_ReciboBarra"),
        QStringLiteral("rlb_01_Recibo"),            QStringLiteral("rlb_01_Recibo_Aereo"),
        QStringLiteral("rlb_02_Cabecalho"),         QStringLiteral("rlb_03_DadosDACTe"),
        QStringLiteral("rlb_03_DadosDACTe_OS"),     QStringLiteral("rlb_04_DadosNotaFiscal"),
        QStringLiteral("rlb_05_Complemento"),       QStringLiteral("rlb_06_ProdutosPerigosos"),
        QStringLiteral("rlb_CTeOS_PrestacaoServico"), QStringLiteral("rlb_06_ValorPrestacao"),
        QStringLiteral("rlb_07_HeaderItens"),       QStringLiteral("rlb_Cte_Anulado_Substituido"),
        QStringLiteral("rlb_Fluxo_Carga"),          QStringLiteral("rlb_09_Obs"),
        QStringLiteral("rlb_06_VeiculosNovos"),     QStringLiteral("rlb_Dados_Seguradora"),
        QStringLiteral("rlb_10_ModRodFracionado"),  QStringLiteral("rlb_11_ModRodLot104"),
        QStringLiteral("rlb_12_ModAereo"),          QStringLiteral("rlb_13_ModAquaviario"),
        QStringLiteral("rlb_14_ModFerroviario"),    QStringLiteral("rlb_15_ModDutoviario"),
        QStringLiteral("rlb_16_DadosExcEmitente"),  QStringLiteral("rlb_17_Sistema")};
    return nomes;
}

relatorio::Banda *TfrmDACTeRLRetrato::Banda(const QString &nome) const { return d->Banda(nome); }

Elemento *TfrmDACTeRLRetrato::Controle(const QString &nome) const { return d->Controle(nome); }

Texto *TfrmDACTeRLRetrato::Rotulo(const QString &nome) const { return d->Rotulo(nome); }

const std::vector<std::pair<QString, int>> &TfrmDACTeRLRetrato::BandasImpressas() const { return d->impressas; }

bool TfrmDACTeRLRetrato::Habilitada(const QString &nome) const { return d->Habilitada(nome); }

// Page and column both count from 1. A pair with no lines gives an empty list; find is used so
// that asking does not add an entry to the map.
QStringList TfrmDACTeRLRetrato::LinhasDocumentosPagina(int pagina, int coluna) const
{
    const auto it = d->linhasDoc.find({pagina, coluna});
    return it == d->linhasDoc.end() ? QStringList() : it->second;
}

// Builds the layout before printing: makes each band, draws it and attaches its callback. The
// order of the calls is the order on the page, so a band is moved by moving its call. DACTe must
// be set by then, as the position of the stub is read here; the document is read later, by the
// callbacks.
void TfrmDACTeRLRetrato::Montar()
{
    Privado &p = *d;
    const auto pag1 = [&p](Bd &) { return p.pagina() == 1; };
    const TPosRecibo pos = DACTe->PosCanhoto;
    // A band's kind is fixed when it is made, so the stub's position is settled here. Changing
    // PosCanhoto afterwards does not move the stub of a layout already built.
    const TipoBanda tipoCanhoto = pos == TPosRecibo::prRodape ? TipoBanda::RodapePagina : TipoBanda::CabecalhoPagina;
    const auto rodape = [&p](Bd &b) {
        if (b.tipo() == TipoBanda::RodapePagina)
            p.rodapes.push_back(&b);
    };
    // The stub over the cut line at the top; under it at the bottom of the page.
    const auto divisao = [&] {
        Bd &b = p.Nova(QStringLiteral("rlb_DivisaoRecibo"), tipoCanhoto, 12, pag1);
        p.DivisaoRecibo(b);
        rodape(b);
    };
    if (pos == TPosRecibo::prRodape)
        divisao();
    {
        // Both styles of stub are always made, and Habilitacoes picks between them from
        // PosCanhotoLayout when printing starts. Inicio fills this one, so its callback only has
        // to test the page.
        Bd &b = p.Nova(QStringLiteral("rlb_01_ReciboBarra"), tipoCanhoto, 65, pag1);
        p.CanhotoBarra(b);
        rodape(b);
    }
    {
        Bd &b = p.Nova(QStringLiteral("rlb_01_Recibo"), tipoCanhoto, 72, [&p](Bd &) {
            if (p.pagina() != 1 || p.c().ide.modal == TModal::mdAereo)
                return false;
            const TCTe &x = p.c();
            Texto *resumo = p.T(QStringLiteral("rllResumoCanhotoCTe"));
            // The summary line, when asked for, sits above the declaration.
            resumo->texto = p.dacte().ExibeResumoCanhoto ? p.f.ResumoCanhoto() : QString();
            resumo->visivel = p.dacte().ExibeResumoCanhoto;
            if (Texto *decl = p.T(QStringLiteral("rllRecebemosDe")))
                decl->ret.moveTop(resumo->visivel ? 3.2 : 1.5);
            p.Define(QStringLiteral("rllSerie2"), QString::number(x.ide.serie));
            p.Define(QStringLiteral("rllNumCTe2"), NumeroFormatado(x.ide.nCT));
            p.Define(QStringLiteral("rllCTe"), p.mod67() ? QStringLiteral("CT-E OS") : QStringLiteral("CT-E"));
            return true;
        });
        p.CanhotoPadrao(b);
        rodape(b);
    }
    if (pos != TPosRecibo::prRodape)
        divisao();
    // Made as a page header whatever position is chosen for the other stubs.
    p.CanhotoAereo(p.Nova(QStringLiteral("rlb_01_Recibo_Aereo"), TipoBanda::CabecalhoPagina, 116,
                          [&p](Bd &) { return p.pagina() == 1 && p.c().ide.modal == TModal::mdAereo; }));
    p.Cabecalho(p.Nova(QStringLiteral("rlb_02_Cabecalho"), TipoBanda::CabecalhoPagina, 184, [&p](Bd &) {
        p.PreencherCabecalho();
        return true;
    }));
    // No callback is passed because the one assigned just below takes its place.
    p.DadosDACTe(p.Nova(QStringLiteral("rlb_03_DadosDACTe"), TipoBanda::CabecalhoPagina, 202, {}));
    // The parties, cargo and values are filled on page 1 whatever prints.
    Bd &dados = *Banda(QStringLiteral("rlb_03_DadosDACTe"));
    // Since this replaces what Nova installed, it has to test the band's own flag itself. The
    // filling comes before that test: on a CT-e OS or a simplified one this band stays out, yet
    // the bands after it still need the cargo, the values and their heights.
    dados.antesImprimir = [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        p.PreencherPartes();
        p.PreencherCarga();
        p.campos.Valores();
        return p.habilitada[QStringLiteral("rlb_03_DadosDACTe")];
    };
    p.DadosDACTeOS(p.Nova(QStringLiteral("rlb_03_DadosDACTe_OS"), TipoBanda::CabecalhoPagina, 69, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        const TCTe &x = p.c();
        // Gives name, state and municipality code with dashes between them. A code of fewer than
        // three digits is filled with zeros, so 7 becomes 007.
        const auto municipio = [](const QString &xMun, const QString &uf, int cMun) {
            return xMun + QStringLiteral(" - ") + uf + QStringLiteral(" - ") + QString::number(cMun).rightJustified(3, u'0');
        };
        // A simplified CT-e shows only the states where it begins and ends, without
        // municipalities.
        if (Simplificado(x)) {
            p.Define(QStringLiteral("rllOrigPrestacao1"), x.ide.UFIni);
            p.Define(QStringLiteral("rllDestPrestacao1"), x.ide.UFFim);
        } else {
            p.Define(QStringLiteral("rllOrigPrestacao1"), municipio(x.ide.xMunIni, x.ide.UFIni, x.ide.cMunIni));
            p.Define(QStringLiteral("rllDestPrestacao1"), municipio(x.ide.xMunFim, x.ide.UFFim, x.ide.cMunFim));
        }
        QStringList percurso;
        for (int i = 0; i < x.ide.infPercurso.Count(); ++i)
            percurso << x.ide.infPercurso.GetItem(i)->UFPer;
        p.Define(QStringLiteral("rllPercursoVeiculo"), percurso.join(QStringLiteral(" - ")));
        // Reads x.toma, not the toma03 and toma4 groups that PreencherPartes uses for the taker of
        // the other band.
        p.campos.Parte(QStringLiteral("Toma1"), x.toma, x.toma.enderToma, true);
        return true;
    }));
    p.DadosNotaFiscal(p.Nova(QStringLiteral("rlb_04_DadosNotaFiscal"), TipoBanda::CabecalhoPagina, 90, pag1));
    p.Detalhes();
    {
        Bd &b = p.Nova(QStringLiteral("rlb_06_ValorPrestacao"), TipoBanda::CabecalhoPagina, 117, [&p](Bd &banda) {
            if (p.pagina() != 1 || p.ValorPrestacaoImpresso)
                return false;
            const bool v30 = p.versao30();
            p.Mostra(QStringLiteral("rllICMS_ST"), !v30);
            p.Mostra(QStringLiteral("rllICMS_STTitulo"), !v30);
            p.Mostra(QStringLiteral("rlsICMS_ST"), !v30);
            // From 3.00 on ICMS ST is hidden and the base reduction moves into its place: divider
            // from unit 586 to 650, text from 590 to 654, right end from 650 to 742. Both sets are
            // written each time, so a form can print either version in any order. The width leaves
            // 0.6 mm free at the right.
            const double sep = U(v30 ? 650 : 586), txt = U(v30 ? 654 : 590);
            const double fim = U(v30 ? 742 : 650);
            if (Elemento *e = p.f.Controle(QStringLiteral("rlsRedBaseCalc")))
                e->ret.moveLeft(sep);
            for (const QString &n : {QStringLiteral("rllRedBaseCalc"), QStringLiteral("rllRedBaseCalcTitulo")})
                if (Elemento *e = p.f.Controle(n))
                    e->ret = QRectF(txt, e->ret.top(), fim - txt - 0.6, e->ret.height());
            (void)banda;
            return true;
        });
        p.ValorPrestacao(b);
        p.depois[QStringLiteral("rlb_06_ValorPrestacao")] = [&p](Bd &) { p.ValorPrestacaoImpresso = true; };
    }
    {
        Bd &b = p.Nova(QStringLiteral("rlb_07_HeaderItens"), TipoBanda::CabecalhoPagina, 81,
                       [&p](Bd &banda) { return p.PreencherDocumentos(banda); });
        p.HeaderItens(b);
        p.depois[QStringLiteral("rlb_07_HeaderItens")] = [&p](Bd &) {
            // A full page of 59 rows puts the counter back to 0 for the next one. Left at 59, it
            // would stop the following page after a single row.
            if (p.LinhasDocumentos > kLinhasContinuacao - 1)
                p.LinhasDocumentos = 0;
            // Set only after a real printing, so from here on later pages continue at linhaAtual
            // instead of starting the table again.
            p.CabecalhoItensImpresso = true;
        };
    }
    p.DetalhesAntesObs();
    // The page is tested first, so on later pages neither the texts nor the height of the band are
    // touched.
    p.Obs(p.Nova(QStringLiteral("rlb_09_Obs"), TipoBanda::CabecalhoPagina, 70,
                 [&p](Bd &b) { return p.pagina() == 1 && p.PreencherObs(b); }));
    p.DetalhesDepoisObs();
    p.DadosExcEmitente(p.Nova(QStringLiteral("rlb_16_DadosExcEmitente"), TipoBanda::CabecalhoPagina, 69, [&p](Bd &b) {
        if (p.pagina() != 1)
            return false;
        p.PreencherExcEmitente();
        // The memos grow the band; the middle divider follows the taller.
        const auto altura = [&p](const QString &n) {
            Texto *t = p.T(n);
            // An empty memo counts as no height at all, so it never decides the size of the band.
            // Otherwise the lines are counted as they wrap, not as the text breaks them.
            return t->texto.isEmpty() ? 0.0 : relatorio::LinhasQuebradas(*t) * std::max(2.6, relatorio::AlturaLinhaMemo(*t));
        };
        const double h = std::max(altura(QStringLiteral("rlmObsExcEmitente")), altura(QStringLiteral("rlmObsFisco")));
        // The drawn 69 units, 18.26 mm, hold five lines of 2.6 mm (3.6 + 13 + 1 = 17.6 mm); six
        // need 20.2 mm and grow the band.
        b.altura = std::max(U(69), 3.6 + h + 1);
        if (Elemento *e = p.f.Controle(QStringLiteral("RLDraw3")))
            e->ret.setHeight(b.altura);
        if (Elemento *e = p.f.Controle(QStringLiteral("rlsDadosExcEmitente")))
            e->ret.setHeight(b.altura);
        return true;
    }));
    p.Sistema(p.Nova(QStringLiteral("rlb_17_Sistema"), TipoBanda::CabecalhoPagina, 16, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        TZIDeCTeDACTeRL &cfg = p.dacte();
        Texto *hora = p.T(QStringLiteral("RLLabel15"));
        hora->visivel = cfg.ImprimirHoraSaida;
        if (cfg.ImprimirHoraSaida) {
            // The clock is read while the band is being prepared, so the line tells when this
            // printing was made. The user's name appears only together with it, and only when
            // there is one.
            hora->texto = QStringLiteral("DATA / HORA DA IMPRESSÃO: ")
                + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!cfg.Usuario.isEmpty())
                hora->texto += QStringLiteral(" - ") + cfg.Usuario;
        }
        Texto *sis = p.T(QStringLiteral("rllblSistema"));
        sis->texto = cfg.Sistema;
        sis->visivel = !cfg.Sistema.isEmpty();
        return true;
    }));
    // One detail row per page: each fills what is left of its page, so the next row
    // starts a page of its own, where the header bands print again.
    Bd &pagina = RLCTe.detalhe();
    pagina.altura = 0;
    pagina.remontaNaNovaPagina = true;
    auto &marca = pagina.rotulo(QRectF(0, 0, 1, 1), {});
    marca.visivel = false;
    marca.nome = QStringLiteral("rlbPagina");
    // The first row is not subject to this test, so there is always a page. With 30 document rows
    // two pages are planned; if the documents band is pushed whole to page 2 it takes all 30
    // there, and the second row is refused instead of opening a page with nothing on it.
    pagina.antesImprimir = [this, &p](Bd &b) {
        // The page is only for documents still to print: when what did not fit on
        // page 1 carried them along, no page is left for them.
        if (RLCTe.linha() > 0 && p.CabecalhoItensImpresso && p.linhaAtual >= TabelaDocumentos().quantidade())
            return false;
        // The height between the margins less the footers visible at this moment. Subtracting the
        // current position, already past the header bands, leaves what this row has to fill.
        double limite = RLCTe.papel.altura - RLCTe.margens.superior - RLCTe.margens.inferior;
        for (relatorio::Banda *r : RLCTe.bandas(TipoBanda::RodapePagina))
            if (r->visivel)
                limite -= r->altura;
        const double resto = limite - RLCTe.posicaoAtual();
        // The hundredth of a millimetre keeps the row just inside the page, where an exact fit
        // could fail on rounding. With half a millimetre or less left, the row asks for 1 mm,
        // which is more than the page has.
        b.altura = resto > 0.5 ? resto - 0.01 : 1;
        return true;
    };
    // Gives the report its source from the start; Inicio sets the same one again after loading the
    // documents and then fixes the number of pages in it.
    RLCTe.setFonte(&p.fontePaginas);
    // Everything that depends on the document waits for this hook, so heights, flags and page
    // count are worked out afresh at each printing.
    RLCTe.antesImprimir = [&p](relatorio::Relatorio &) { p.Inicio(); };
    // A footer stub prints on page 1 only: later pages get its room back.
    for (const auto &[nome, b] : p.bandas)
        if (b->tipo() == TipoBanda::RodapePagina) {
            // The hook already there is kept and called first, because a plain assignment would
            // lose it. The loop comes after all the bands for the same reason: a hook assigned
            // later would replace this one and leave the footer taking room on every page.
            auto anterior = p.depois[nome];
            // The name b is a structured binding, which cannot be captured directly before C++20,
            // hence the copy of the pointer. Hiding the band lasts only for this printing, as
            // Inicio sets its visibility again.
            p.depois[nome] = [b = b, anterior](Bd &banda) {
                if (anterior)
                    anterior(banda);
                b->visivel = false;
            };
        }
}

} // namespace cte
