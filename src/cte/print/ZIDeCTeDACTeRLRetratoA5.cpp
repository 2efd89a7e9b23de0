/*
 * Draws and fills the small DACTE printed on half an A4 sheet. Montar lays out the bands once with
 * fixed captions and named, empty cells, and hangs on them the callbacks that decide at print time
 * whether a band prints and what it says. When a print starts, Inicio loads the carried documents,
 * resets the row counters and switches bands on or off by kind of CT-e, modal and stub position.
 * The callbacks then copy the CT-e into the cells by name, and some depend on an earlier one: the
 * values band measures texts filled in by the data band, and the observations band decides whether
 * the full-load band prints. The document rows are counted as they land, so that a page breaks
 * after four of them.
 */
#include "cte/print/ZIDeCTeDACTeRLRetratoA5.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeDACTeRLCampos.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Colunas.h"

#include <algorithm>

namespace cte {

using relatorio::Elemento;
using relatorio::Texto;
using relatorio::TipoBanda;
using Bd = relatorio::Banda;
using namespace ImpressaoCTe;
using namespace CamposDACTe;
using namespace DesenhoDACTe;

namespace {

// Horizontal positions below are measured from 0 to this width, and the cells of a row are sized
// to end exactly on it. Changing it means checking the literal widths too, such as the three
// columns of 49 mm in the values band.
constexpr double W = 196; // band width, mm
// Millimetres as report units (1/96 inch), the unit band heights are given in.
constexpr double P(double mm) { return mm * 96.0 / 25.4; }
// A row holds two documents side by side, so four rows are up to eight documents. With the
// full-load band, page 1 takes 10 + 31 + 17 + 15.4 + 10 + 13 + 3 + 4 x 3.2 + 19 = 131.2 mm; a
// fifth row of 3.2 mm would bring it to 134.4 and past the 134 mm there are.
constexpr int kLinhasPorPagina = 4;

// The sheet is half an A4 page, so the bands are drawn smaller than the A4's: what
// the first page carries (stub, title block, parties, cargo, values, observations,
// four document rows and the modal data) fits its 134 mm.
constexpr double hRecibo = 10, hReciboAereo = 14, hCabecalho = 31, hDados = 17, hRedespacho = 12.4, hCarga = 15.4,
                 hComplemento = 8, hValores = 10, hObs = 13, hColunas = 3, hItem = 3.2, hLotacao = 19, hAereo = 15,
                 hAquaviario = 14, hSistema = 3;

// Both stub drawings, the ordinary and the air one, take this one text, so a change of wording
// reaches each of them.
const QString kDeclaracao = QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE "
                                           "DOU POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE");

// A cell of the small sheet: the value sits at the foot, clear of the caption.
Texto &CelulaA5(Bd &b, double x, double y, double w, double h, const QString &titulo, const QString &nome,
                const QString &nomeTitulo = {}, double pt = 7)
{
    // The shared cell routine places the value its own way; the alignment is replaced afterwards
    // and the value's label returned, so that a caller can go on chaining a text, another
    // alignment or bold onto it.
    return DesenhoDACTe::Celula(b, x, y, w, h, titulo, nome, nomeTitulo, pt).alinha(Qt::AlignLeft | Qt::AlignBottom);
}

// The A5 labels of the shipper and the receiver, for the names the shared routines use.
QString NomeA5(const QString &nome)
{
    // This exact name has to be tested before the general Exped rule below, which would turn it
    // into rllRazaoRedes, a label that does not exist on this sheet.
    if (nome == QLatin1String("rllRazaoExped"))
        return QStringLiteral("rllRazaoResdes");
    // The prefix is 16 characters long, so mid(16) keeps the line number: rllEnderecoReceb1
    // becomes rllEnderecoRecebe1. The input must be the shared name; a name already in the A5 form
    // would get a second "e".
    if (nome.startsWith(QLatin1String("rllEnderecoReceb")))
        return QStringLiteral("rllEnderecoRecebe") + nome.mid(16);
    // Covers the remaining shipper cells, for example rllMunExped to rllMunRedes and rllCEPExped
    // to rllCEPRedes, which Parte builds from the suffix Redes.
    if (nome.contains(QLatin1String("Exped")))
        return QString(nome).replace(QLatin1String("Exped"), QLatin1String("Redes"));
    // Names that the two layouts have in common go through unchanged, so a label that differs here
    // from the shared name needs a rule of its own above.
    return nome;
}

} // namespace

// Holds the bands, the field filler and the row counters of one form. The callbacks and the name
// lookup keep a reference to this object, so it must stay at one address for as long as the form
// lives; that is why the form owns it through a pointer.
struct TfrmDACTeRLRetratoA5::Privado : TBandasDACTe {
    TfrmDACTeRLRetratoA5 &f;
    // Fills labels by the shared names. Its lookup goes through NomeA5 first, so the common
    // routines work here without knowing the odd names of this sheet.
    TCamposDACTe campos;
    int LinhasPagina = 0;    // document rows printed on the current page
    // Zero stands for no page yet, since the first page is number 1; the first row printed
    // therefore starts a fresh count.
    int PaginaDasLinhas = 0; // the page they were counted on

    // The base class takes the form's report by reference, so RLCTe must already exist when this
    // runs. It does, being inherited by the form, while this object is made in the form's own
    // initialiser list.
    explicit Privado(TfrmDACTeRLRetratoA5 &form)
        : TBandasDACTe(form.RLCTe), f(form), campos(form, [this](const QString &n) { return Rotulo(NomeA5(n)); })
    {
    }

    // Read at print time and not while the bands are built. The form's CT-e and print component
    // must both be set before printing starts, as these two accessors dereference them without a
    // test.
    const TCTe &c() const { return *f.CTe; }
    TZIDeCTeDACTeRL &dacte() const { return *f.DACTe; }
    int pagina() const { return f.RLCTe.paginaAtual(); }
    // True for tcNormal alone. Inicio uses it to switch off the stubs, the cargo, the document
    // rows and the bands of the modals for other kinds of CT-e, such as a complement.
    bool normal() const { return c().ide.tpCTe == TpcteTipoCTe::tcNormal; }
    bool aereo() const { return c().ide.modal == TModal::mdAereo; }
    void Define(const QString &nome, const QString &texto) const { campos.Define(nome, texto); }
    // A name that no band has is passed over silently, so a misspelt one shows up as a cell that
    // does not change and not as an error.
    void Mostra(const QString &nome, bool sim) const
    {
        if (Elemento *e = Controle(nome))
            e->visivel = sim;
    }
    // Creates a band from a height in millimetres. Declaring this overload hides the base class's
    // lookup of the same name, which the using line after it brings back.
    Bd &Banda(const QString &nome, TipoBanda tipo, double mm, std::function<bool(Bd &)> antes)
    {
        // Nova takes the height in report units, 10 mm being about 37.8 of them. The altura set
        // later, in Inicio and in the callbacks, is in millimetres like the frames' rectangles, so
        // P must not be applied there.
        return Nova(nome, tipo, P(mm), std::move(antes));
    }
    using TBandasDACTe::Banda;

    // Drawn twice, at the head with suffix 2 and at the foot with suffix 3. The suffix keeps the
    // number and series labels of the two stubs apart from one another and from the plain rllSerie
    // of the title block.
    void Recibo(Bd &b, double h, const QString &numero, const QString &sufixo);
    void ReciboAereo(Bd &b);
    void Cabecalho(Bd &b);
    // The suffix names most of a party's cells; the name and address labels are handed over
    // separately because on this sheet they do not always follow it.
    void Parte(Bd &b, double x, double y, double w, const QString &titulo, const QString &razao,
               const QString &endereco, const QString &sufixo);
    void Dados(Bd &b);
    void Redespacho(Bd &b);
    void Carga(Bd &b);
    void Complemento(Bd &b);
    void Valores(Bd &b);
    void Obs(Bd &b);
    void Colunas(Bd &b);
    void Itens(Bd &b);
    void Lotacao(Bd &b);
    void Aereo(Bd &b);
    void Aquaviario(Bd &b);

    void Inicio();
    void PreencherCabecalho();
    void PreencherDados();
    void PreencherObs();
    void RodoviarioOS();
};

// ============================================================ building

void TfrmDACTeRLRetratoA5::Privado::Recibo(Bd &b, double h, const QString &numero, const QString &s)
{
    Caixa(b, QRectF(0, 0, W, h));
    Texto &decl = Rot(b, 1, 0.3, 160, 3.4, kDeclaracao, QStringLiteral("rllRecebemosDe") + s, 5.5);
    decl.quebraLinhas = true;
    decl.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    // The rows under the declaration share what height is left: with a 10 mm stub, a is (10 - 3.6)
    // / 2 = 3.2 mm, and the signature cell spans both rows at 6.4 mm.
    const double y = 3.6, a = (h - y) / 2;
    CelulaA5(b, 0, y, 54, a, QStringLiteral("NOME"), {});
    CelulaA5(b, 0, y + a, 54, a, QStringLiteral("RG"), {});
    CelulaA5(b, 54, y, 54, 2 * a, QStringLiteral("ASSINATURA / CARIMBO"), {});
    // The blanks to fill in sit at the right of the low cells, beside their captions.
    CelulaA5(b, 108, y, 54, a, QStringLiteral("CHEGADA DATA/HORA"), {}, {}, 5.5)
        .alinha(Qt::AlignRight | Qt::AlignBottom)
        .texto = QStringLiteral("__/__/__    __:__");
    CelulaA5(b, 108, y + a, 54, a, QStringLiteral("SAÍDA DATA/HORA"), {}, {}, 5.5)
        .alinha(Qt::AlignRight | Qt::AlignBottom)
        .texto = QStringLiteral("__/__/__    __:__");
    Caixa(b, QRectF(162, 0, W - 162, h));
    Rot(b, 163, 0.8, 8, 3.4, numero, {}, 7, true);
    Rot(b, 171, 0.8, 24, 3.4, {}, QStringLiteral("rllNumCTe") + s, 7, true);
    Rot(b, 163, 5.5, 10, 3.4, QStringLiteral("SÉRIE:"), {}, 7, true);
    Rot(b, 173, 5.5, 22, 3.4, {}, QStringLiteral("rllSerie") + s, 7, true);
}

// The air stub carries no number or series label, so unlike the ordinary stub it has nothing to
// fill in when it prints.
void TfrmDACTeRLRetratoA5::Privado::ReciboAereo(Bd &b)
{
    const double h = hReciboAereo;
    Caixa(b, QRectF(0, 0, W, h));
    Texto &decl = Rot(b, 1, 0.3, W - 2, 2.6, kDeclaracao, QStringLiteral("rllRecebemosDeAereo"), 5);
    decl.quebraLinhas = true;
    for (int i = 0; i < 2; ++i) {
        // The two signing boxes take 0 to 60 and 60 to 120 mm; the liability text starts at 121
        // and uses the rest of the width.
        const double x = i * 60.0;
        Caixa(b, QRectF(x, 3, 60, h - 3));
        Rot(b, x + 1, 3.1, 58, 2.4, i == 0 ? QStringLiteral("EXPEDIDOR / REMETENTE") : QStringLiteral("DESTINATÁRIO / RECEBEDOR"),
            {}, 5.5, true);
        Cap(b, x + 1, 5.6, 58, QStringLiteral("NOME"));
        Cap(b, x + 1, 7.7, 58, QStringLiteral("RG"));
        Cap(b, x + 1, 9.8, 58, QStringLiteral("DATA / HORA"));
        Cap(b, x + 1, 11.8, 58, QStringLiteral("ASSINATURA"));
    }
    Texto &resp = Rot(b, 121, 3.1, W - 122, h - 3.4,
                      QStringLiteral("O Transporte coberto por este conhecimento se rege pelo código Brasileiro de "
                                     "Aeronáutica (Lei 7.565 de 19/12/1986), especificamente pelo artigo 235 e "
                                     "seguintes. A responsabilidade do transportador é limitada aos valores "
                                     "estabelecidos por aquela lei, salvo declaração de valor da mercadoria."),
                      QStringLiteral("rllResponsabilidadeAereo"), 4.5);
    resp.quebraLinhas = true;
    resp.alinhamento = Qt::AlignLeft | Qt::AlignTop;
}

// Three columns stand side by side down to 26 mm: issuer to 62, title and key to 170, QR code to
// 196. The middle one adds up as 7 + 6 + 8 + 5 = 26, and the 5 mm protocol row brings the band to
// its 31 mm. A height changed in one column has to be made up in the same column.
void TfrmDACTeRLRetratoA5::Privado::Cabecalho(Bd &b)
{
    // Issuer.
    Caixa(b, QRectF(0, 0, 62, 21));
    auto &logo = b.imagem(QRectF(1, 1, 16, 16), QImage());
    logo.nome = QStringLiteral("rliLogo");
    // Stays hidden until PreencherCabecalho has loaded a picture that can be read, so a missing
    // logo leaves an empty space.
    logo.visivel = false;
    Memo(b, QRectF(18, 0.8, 43, 4.5), QStringLiteral("rlmEmitente"), 6.5).negrito();
    Memo(b, QRectF(18, 5.2, 43, 15.5), QStringLiteral("rlmDadosEmitente"), 4.8);
    // Title, modal, number row, key barcode and key.
    Caixa(b, QRectF(62, 0, 58, 7));
    Rot(b, 63, 0.2, 56, 3.6, QStringLiteral("DACTE"), QStringLiteral("rllTituloDACTe"), 10, true).alinha(Qt::AlignCenter);
    Rot(b, 63, 3.8, 56, 3, QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"), {}, 4.5)
        .alinha(Qt::AlignCenter);
    Caixa(b, QRectF(120, 0, 50, 7));
    Cap(b, 121, 0.3, 48, QStringLiteral("MODAL")).alinha(Qt::AlignCenter);
    Rot(b, 121, 2.8, 48, 3.8, {}, QStringLiteral("rllModal"), 7, true).alinha(Qt::AlignCenter);
    const double y2 = 7, a2 = 6;
    CelulaA5(b, 62, y2, 10, a2, QStringLiteral("MODELO"), QStringLiteral("rllModelo"), {}, 6.5);
    CelulaA5(b, 72, y2, 10, a2, QStringLiteral("SÉRIE"), QStringLiteral("rllSerie"), {}, 6.5);
    CelulaA5(b, 82, y2, 22, a2, QStringLiteral("NÚMERO"), QStringLiteral("rllNumCte"), {}, 6.5);
    // The page number is an element of its own kind, so its frame and caption are drawn by hand
    // here to look like the cells made by CelulaA5 on either side.
    Caixa(b, QRectF(104, y2, 12, a2));
    Cap(b, 104.6, y2 + 0.2, 11, QStringLiteral("FOLHA"));
    Texto &folha = b.numeroPagina(QRectF(104.6, y2 + a2 - 3.5, 11, 3.2), QStringLiteral("%3/%4"));
    folha.nome = QStringLiteral("rllPageNumber");
    folha.tamanho(6.5);
    folha.alinha(Qt::AlignLeft | Qt::AlignVCenter);
    CelulaA5(b, 116, y2, 54, a2, QStringLiteral("DATA E HORA DE EMISSÃO"), QStringLiteral("rllEmissao"), {}, 6.5);
    Caixa(b, QRectF(62, 13, 108, 8));
    auto &bc = b.codigoBarras(QRectF(64, 13.5, 104, 7), relatorio::TipoCodigo::Code128, {});
    bc.nome = QStringLiteral("rliBarCode");
    CelulaA5(b, 62, 21, 108, 5, QStringLiteral("Chave de acesso"), QStringLiteral("rllChave"), {}, 6.5).negrito();
    // QR code.
    Caixa(b, QRectF(170, 0, W - 170, 26));
    auto &qr = b.codigoQR(QRectF(171, 0.5, 24.5, 24.5), {});
    qr.nome = QStringLiteral("imgQRCode");
    // Kind of CT-e and of service, taker, SUFRAMA, protocol.
    CelulaA5(b, 0, 21, 31, 5, QStringLiteral("TIPO DO CT-E"), QStringLiteral("rllTipoCte"), {}, 6);
    CelulaA5(b, 31, 21, 31, 5, QStringLiteral("TIPO DO SERVIÇO"), QStringLiteral("rllTipoServico"), {}, 6);
    CelulaA5(b, 0, 26, 30, 5, QStringLiteral("TOMADOR DO SERVIÇO"), QStringLiteral("rllTomaServico"), {}, 6);
    CelulaA5(b, 30, 26, 32, 5, QStringLiteral("INSC. SUFRAMA DO DESTINATÁRIO"), QStringLiteral("rllInscSuframa"), {}, 6);
    Caixa(b, QRectF(62, 26, W - 62, 5));
    Cap(b, 63, 26.2, W - 64, QStringLiteral("N° PROTOCOLO"), QStringLiteral("rllDescricao")).alinha(Qt::AlignCenter);
    Rot(b, 63, 28, W - 64, 3, {}, QStringLiteral("rllProtocolo"), 7, true).alinha(Qt::AlignCenter);
    auto &cont = b.codigoBarras(QRectF(100, 26.2, 78, 4.6), relatorio::TipoCodigo::Code128, {});
    cont.nome = QStringLiteral("RLBarcode1");
    cont.visivel = false;
}

// Draws one party as six text lines of 2 mm in a frame of 6 x 2 + 0.4 = 12.4 mm. That is the whole
// height of the shipper and receiver band, and with the 4.6 mm row above it gives the 17 mm of the
// sender and recipient band, so another line here means raising both band heights.
void TfrmDACTeRLRetratoA5::Privado::Parte(Bd &b, double x, double y, double w, const QString &titulo,
                                          const QString &razao, const QString &endereco, const QString &s)
{
    const double l = 2.0;
    Caixa(b, QRectF(x, y, w, 6 * l + 0.4));
    Cap(b, x + 0.6, y + 0.2, 16.2, titulo, QStringLiteral("rllTitulo") + s);
    Rot(b, x + 17, y, w - 17.6, l, {}, razao, 5.5, true);
    // Places a caption and its value on line i, counted from 0 at the top of the frame. An empty
    // caption draws nothing, which the second address line uses as it continues the first.
    const auto linha = [&](int i, double xc, double wc, const QString &cap, double xv, double wv, const QString &nome) {
        if (!cap.isEmpty())
            Rot(b, xc, y + 0.2 + i * l, wc, l, cap, {}, 4.5);
        Rot(b, xv, y + 0.1 + i * l, wv, l, {}, nome, 5);
    };
    linha(1, x + 0.6, 16, QStringLiteral("ENDEREÇO"), x + 17, w - 17.6, endereco + QStringLiteral("1"));
    linha(2, x + 0.6, 16, {}, x + 17, w - 17.6, endereco + QStringLiteral("2"));
    // The town stops before the postcode on the same line. In a party 98 mm wide it runs from 17
    // to 68 mm, the CEP caption starts at 69 and its value at 76.
    linha(3, x + 0.6, 16, QStringLiteral("MUNICÍPIO"), x + 17, w - 47, QStringLiteral("rllMun") + s);
    linha(3, x + w - 29, 8, QStringLiteral("CEP"), x + w - 22, 21.5, QStringLiteral("rllCEP") + s);
    linha(4, x + 0.6, 16, QStringLiteral("CNPJ/CPF"), x + 17, 28, QStringLiteral("rllCnpj") + s);
    linha(4, x + 46, 22, QStringLiteral("INSCRIÇÃO ESTADUAL"), x + 66, w - 66.5, QStringLiteral("rllInscEst") + s);
    linha(5, x + 0.6, 16, QStringLiteral("PAÍS"), x + 17, 28, QStringLiteral("rllPais") + s);
    // The caption is short, yet the value starts at 66 mm so that it lines up with the state
    // registration on the line above.
    linha(5, x + 46, 10, QStringLiteral("FONE"), x + 66, w - 66.5, QStringLiteral("rllFone") + s);
}

void TfrmDACTeRLRetratoA5::Privado::Dados(Bd &b)
{
    // The watermark covers the whole band and starts hidden. PreencherCabecalho hands it to the
    // filler, so it is settled before this band's own callback runs.
    auto &marca = b.imagem(QRectF(0, 0, W, hDados), QImage());
    marca.nome = QStringLiteral("rliMarcadAgua");
    marca.marcaDagua = true;
    marca.visivel = false;
    CelulaA5(b, 0, 0, W / 2, 4.6, QStringLiteral("CFOP - NATUREZA DA OPERAÇÃO"), QStringLiteral("rllNatOperacao"), {}, 5.5);
    CelulaA5(b, W / 2, 0, W / 4, 4.6, QStringLiteral("ORIGEM DA PRESTAÇÃO"), QStringLiteral("rllOrigPrestacao"), {}, 5.5);
    CelulaA5(b, W * 3 / 4, 0, W / 4, 4.6, QStringLiteral("DESTINO DA PRESTAÇÃO"), QStringLiteral("rllDestPrestacao"), {}, 5.5);
    Parte(b, 0, 4.6, W / 2, QStringLiteral("REMETENTE"), QStringLiteral("rllRazaoRemet"),
          QStringLiteral("rllEnderecoRemet"), QStringLiteral("Remet"));
    Parte(b, W / 2, 4.6, W / 2, QStringLiteral("DESTINATÁRIO"), QStringLiteral("rllRazaoDest"),
          QStringLiteral("rllEnderecoDest"), QStringLiteral("Dest"));
}

void TfrmDACTeRLRetratoA5::Privado::Redespacho(Bd &b)
{
    // These labels are the targets of the renaming in NomeA5. Renaming one here without changing
    // that function would cut it off from the shared routines.
    Parte(b, 0, 0, W / 2, QStringLiteral("EXPEDIDOR"), QStringLiteral("rllRazaoResdes"), QStringLiteral("rllEnderecoRedes"),
          QStringLiteral("Redes"));
    Parte(b, W / 2, 0, W / 2, QStringLiteral("RECEBEDOR"), QStringLiteral("rllRazaoReceb"),
          QStringLiteral("rllEnderecoRecebe"), QStringLiteral("Receb"));
}

void TfrmDACTeRLRetratoA5::Privado::Carga(Bd &b)
{
    CelulaA5(b, 0, 0, 98, 4.4, QStringLiteral("PRODUTO PREDOMINANTE"), QStringLiteral("rllProdPredominante"), {}, 5.5);
    CelulaA5(b, 98, 0, 98, 4.4, QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"), QStringLiteral("rllOutrasCaracCarga"), {},
           5.5);
    // The ICMS of the service, then the quantities and the insurance, whose memos may grow.
    const double y3 = 4.4, a3 = 4.4;
    // The lower row gets what the two rows of 4.4 mm leave: y is 8.8 and a is 15.4 - 8.8 = 6.6 mm.
    // Five quantity cells of 20 mm and four insurance cells of 24 mm fill the 196 mm.
    const double y = y3 + a3, a = hCarga - y;
    const QStringList titulos{QStringLiteral("PESO BRUTO (Kg)"), QStringLiteral("PESO BASE CÁLC. (Kg)"),
                              QStringLiteral("PESO AFERIDO (Kg)"), QStringLiteral("CUBAGEM (M3)"),
                              QStringLiteral("QTDE. VOLUMES (Unid)")};
    for (int i = 0; i < 5; ++i) {
        const double x = i * 20.0;
        Caixa(b, QRectF(x, y, 20, a));
        Cap(b, x + 0.4, y + 0.1, 19.2, titulos.at(i)).tamanho(4.5);
        // The memo names count from 1 while the loop counts from 0, hence the i + 1:
        // rlmQtdUnidMedida1 goes under the gross weight and rlmQtdUnidMedida5 under the volumes.
        Memo(b, QRectF(x + 0.4, y + 2.2, 19.2, 2.4), QStringLiteral("rlmQtdUnidMedida%1").arg(i + 1), 5);
    }
    const QStringList seguro{QStringLiteral("NOME DA SEGURADORA"), QStringLiteral("RESPONSÁVEL"),
                             QStringLiteral("NÚMERO DA APÓLICE"), QStringLiteral("NÚMERO DA AVERBAÇÃO")};
    const QStringList nomes{QStringLiteral("rllNomeSeguradora"), QStringLiteral("rllRespSeguroMerc"),
                            QStringLiteral("rllNroApolice"), QStringLiteral("rllNroAverbacao")};
    for (int i = 0; i < 4; ++i)
        CelulaA5(b, 100 + i * 24, y, 24, a, seguro.at(i), nomes.at(i), {}, 5);
    CelulaA5(b, 0, y3, 70, a3, QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), QStringLiteral("rllSitTrib"), {}, 5);
    // Draws a tax cell as a separator, a caption and a value inside one common frame. The caption
    // gets the value's name plus Titulo, and the separator may have a name too, so that the cargo
    // band's callback can hide or move all three parts together.
    const auto cel = [&](double x, double w, const QString &titulo, const QString &nome, const QString &sep) {
        Lin(b, QRectF(x, y3, 0, a3), sep);
        Cap(b, x + 0.6, y3 + 0.1, w - 1.2, titulo, nome + QStringLiteral("Titulo"));
        Val(b, x + 0.6, y3 + a3 - 3.3, w - 1.2, nome, 6).alinha(Qt::AlignRight | Qt::AlignVCenter);
    };
    // The five cells drawn next share this frame, from 70 to 100, 120, 148, 172 and 196 mm.
    Caixa(b, QRectF(70, y3, W - 70, a3));
    cel(70, 30, QStringLiteral("BASE DE CÁLCULO"), QStringLiteral("rllBaseCalc"), {});
    cel(100, 20, QStringLiteral("ALÍQ. ICMS"), QStringLiteral("rllAliqICMS"), {});
    cel(120, 28, QStringLiteral("VALOR ICMS"), QStringLiteral("rllVlrICMS"), {});
    cel(148, 24, QStringLiteral("% RED.BC.CALC."), QStringLiteral("rllRedBaseCalc"), QStringLiteral("rlsRedBaseCalc"));
    cel(172, 24, QStringLiteral("ICMS ST"), QStringLiteral("rllICMS_ST"), QStringLiteral("rlsICMS_ST"));
}

void TfrmDACTeRLRetratoA5::Privado::Complemento(Bd &b)
{
    Caixa(b, QRectF(0, 0, W, hComplemento));
    Rot(b, 0.6, 0.2, 80, 2.6, QStringLiteral("CT-e COMPLEMENTADO"), {}, 5.5, true);
    // Two halves of 98 mm, whose key memos are numbered from 1.
    for (int i = 0; i < 2; ++i) {
        const double x = i * W / 2;
        Cap(b, x + 0.6, 2.6, W / 2 - 1.2, QStringLiteral("CHAVE DO CT-E COMPLEMENTADO"));
        Memo(b, QRectF(x + 0.6, 4.8, W / 2 - 1.2, 2.6), QStringLiteral("rlmComplChave%1").arg(i + 1), 6);
    }
}

void TfrmDACTeRLRetratoA5::Privado::Valores(Bd &b)
{
    // The band's callback finds what must grow by its geometry and not by name: rectangles that
    // start left of 147 mm, and lines of zero width. A new frame or vertical line drawn in this
    // area will be stretched with the rest.
    Caixa(b, QRectF(0, 0, 147, hValores));
    Rot(b, 0.6, 0.1, 120, 2.4, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"), {}, 5, true);
    for (int i = 0; i < 3; ++i) {
        const double x = i * 49.0;
        // The first column needs no separator, as the frame is its left edge. The others start at
        // 2.4 mm, under the band's title.
        if (i > 0)
            Lin(b, QRectF(x, 2.4, 0, hValores - 2.4));
        Cap(b, x + 0.6, 2.4, 30, QStringLiteral("NOME"));
        Cap(b, x + 31, 2.4, 17, QStringLiteral("VALOR")).alinha(Qt::AlignRight | Qt::AlignVCenter);
        Memo(b, QRectF(x + 0.6, 4.6, 30, 2.2), QStringLiteral("rlmCompNome%1").arg(i + 1), 5);
        Memo(b, QRectF(x + 31, 4.6, 17, 2.2), QStringLiteral("rlmCompValor%1").arg(i + 1), 5)
            .alinha(Qt::AlignRight | Qt::AlignTop);
    }
    // The totals start at exactly 147 mm, which keeps them out of the stretching done for the
    // components; each stays half of hValores, 5 mm high.
    CelulaA5(b, 147, 0, W - 147, hValores / 2, QStringLiteral("VALOR TOTAL DO SERVIÇO"), QStringLiteral("rllVlrTotServico"),
           {}, 7)
        .alinha(Qt::AlignRight | Qt::AlignVCenter);
    CelulaA5(b, 147, hValores / 2, W - 147, hValores / 2, QStringLiteral("VALOR A RECEBER"),
           QStringLiteral("rllVlrTotReceber"), {}, 7)
        .alinha(Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmDACTeRLRetratoA5::Privado::Obs(Bd &b)
{
    // The road data on top; the observations under them may grow the band.
    const double yr = 0, a = 5.4, yo = a;
    // The top of this frame and of the tax authority's beside it, 5.4 mm, is how the band's
    // callback recognises them when it stretches them. That callback has the same 5.4 as a
    // literal, so the two must change together.
    Caixa(b, QRectF(0, yo, 130, hObs - yo), QStringLiteral("rlsObs"));
    Rot(b, 0.6, yo + 0.1, 100, 2.4, QStringLiteral("Observações - Informações Complementares"), {}, 5, true);
    Memo(b, QRectF(0.6, yo + 2.4, 128.8, 2.2), QStringLiteral("rlmObs"), 5);
    Caixa(b, QRectF(130, yo, W - 130, hObs - yo));
    Rot(b, 130.6, yo + 0.1, 60, 2.4, QStringLiteral("RESERVADO AO FISCO"), {}, 5, true);
    Memo(b, QRectF(130.6, yo + 2.4, W - 131.2, 2.2), QStringLiteral("rlmObsFisco"), 5);
    CelulaA5(b, 0, yr, 30, a, QStringLiteral("RNTRC DA EMPRESA"), QStringLiteral("rllRntrcEmpresa"),
             QStringLiteral("rllTituloRntrc"), 6);
    // The frame and the caption of this cell have names so that they can be shown or hidden along
    // with the value.
    Caixa(b, QRectF(30, yr, 34, a), QStringLiteral("rlsCIOT"));
    Cap(b, 30.6, yr + 0.2, 32, QStringLiteral("CIOT"), QStringLiteral("rllTituloCIOT"));
    Val(b, 30.6, yr + a - 3.5, 32, QStringLiteral("rllCIOT"), 6);
    CelulaA5(b, 64, yr, 18, a, QStringLiteral("LOTAÇÃO"), QStringLiteral("rllLotacao"),
             QStringLiteral("rllTituloLotacaoCampo"), 6);
    CelulaA5(b, 82, yr, 30, a, QStringLiteral("DATA PREVISTA DE ENTREGA"), QStringLiteral("rllDtPrevEntrega"),
             QStringLiteral("rllTituloDtPrev"), 6);
    Caixa(b, QRectF(112, yr, W - 112, a));
    // The fixed sentence is too long for one line of this cell, so it wraps within the full height
    // of the row. For a CT-e OS, RodoviarioOS moves the same label down and puts it on one line.
    Texto &nota = Rot(b, 112.6, yr + 0.2, W - 113.2, a - 0.4,
                      QStringLiteral("ESSE CT-e DE TRANSP. ATENDE LEGISLAÇÃO DE TRANSP. RODO.EM VIGOR"),
                      QStringLiteral("rllMsgModal"), 5);
    nota.quebraLinhas = true;
    // The CT-e OS puts the vehicle owner's CNPJ/CPF here, under a caption of its own.
    Cap(b, 112.6, yr + 0.2, W - 113.2, QStringLiteral("CNPJ/CPF"), QStringLiteral("rllTituloMsgModal")).visivel = false;
    // Lies across the band and is hidden at first. PreencherObs chooses the notice and shows it,
    // so the text given here is a starting value.
    Texto &msg = Rot(b, 0, 0.5, W, hObs - 1, QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                     QStringLiteral("rllMsgTeste"), 13, true);
    msg.cor = QColor(0xA0, 0xA0, 0xA0);
    msg.alinha(Qt::AlignCenter);
    msg.visivel = false;
}

void TfrmDACTeRLRetratoA5::Privado::Colunas(Bd &b)
{
    Caixa(b, QRectF(0, 0, W, hColunas));
    // The captions are drawn for each half of the sheet at the offsets 0.6, 22 and 56.5 mm, which
    // Itens repeats for its fields; the columns line up only while both use the same ones.
    for (int i = 0; i < 2; ++i) {
        const double x = i * W / 2;
        Cap(b, x + 0.6, 0.3, 20, QStringLiteral("TP DOC."));
        Cap(b, x + 22, 0.3, 34, QStringLiteral("CNPJ/CPF EMITENTE"));
        Cap(b, x + 56.5, 0.3, 40, QStringLiteral("SÉRIE/NRO. DOCUMENTO"));
    }
    Lin(b, QRectF(W / 2, 0, 0, hColunas));
}

void TfrmDACTeRLRetratoA5::Privado::Itens(Bd &b)
{
    Lin(b, QRectF(0, 0, 0, hItem));
    Lin(b, QRectF(W / 2, 0, 0, hItem));
    Lin(b, QRectF(W, 0, 0, hItem));
    Lin(b, QRectF(0, hItem, W, 0));
    // One table row feeds both halves through fields ending in _1 and _2, so the table's row count
    // is not the number of documents.
    for (int i = 1; i <= 2; ++i) {
        const double x = (i - 1) * W / 2;
        const QString n = QString::number(i);
        b.campo(QRectF(x + 0.6, 0.1, 21, hItem - 0.2), QStringLiteral("TIPO_") + n).chamado(QStringLiteral("TIPO_") + n).tamanho(5.5);
        b.campo(QRectF(x + 22, 0.1, P(128), hItem - 0.2), QStringLiteral("CNPJCPF_") + n)
            .chamado(QStringLiteral("CNPJCPF_") + n)
            .tamanho(5.5);
        b.campo(QRectF(x + 56.5, 0.1, 40.5, hItem - 0.2), QStringLiteral("DOCUMENTO_") + n)
            .chamado(QStringLiteral("DOCUMENTO_") + n)
            .tamanho(5.5);
    }
}

// The shared drawing is used with this sheet's width, band height and smaller measures; the text
// is filled in later by campos.RodoviarioLotacao.
void TfrmDACTeRLRetratoA5::Privado::Lotacao(Bd &b) { DesenhoDACTe::Lotacao(b, W, hLotacao, 2.6, 5, 5, 5); }

void TfrmDACTeRLRetratoA5::Privado::Aereo(Bd &b)
{
    const double h = hAereo, a = 4.2;
    Caixa(b, QRectF(0, 0, W, h));
    Rot(b, 0.6, 0.1, 120, 2.4, QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO"), {}, 5, true);
    const double y1 = 2.4;
    CelulaA5(b, 0, y1, 40, a, QStringLiteral("NÚMERO OPERACIONAL"), QStringLiteral("rllAWB"), {}, 6);
    // The three parts of the tariff, at 72, 80 and 92 mm, share one frame with the title on its
    // left, so they are placed one by one instead of as cells.
    Caixa(b, QRectF(40, y1, 66, a));
    Cap(b, 40.6, y1, 30, QStringLiteral("DADOS DA TARIFA"));
    Cap(b, 72, y1, 8, QStringLiteral("CL"));
    Val(b, 72, y1 + 1.6, 8, QStringLiteral("rllTarifaCL"), 6);
    Cap(b, 80, y1, 12, QStringLiteral("CÓDIGO"));
    Val(b, 80, y1 + 1.6, 12, QStringLiteral("rllTarifaCodigo"), 6);
    Cap(b, 92, y1, 14, QStringLiteral("VALOR"));
    Val(b, 92, y1 + 1.6, 14, QStringLiteral("rllTarifaValor"), 6);
    CelulaA5(b, 106, y1, 40, a, QStringLiteral("NÚMERO DA MINUTA"), QStringLiteral("rllMinuta"), {}, 6);
    CelulaA5(b, 146, y1, W - 146, a, QStringLiteral("CONTA CORRENTE"), QStringLiteral("rllContaCorrente"), {}, 6);
    const double y2 = y1 + a;
    CelulaA5(b, 0, y2, 40, a, QStringLiteral("TRECHO"), QStringLiteral("rllTrecho"), {}, 6);
    CelulaA5(b, 40, y2, 66, a, QStringLiteral("LOJA OU AGENTE EMISSOR"), QStringLiteral("rllLojaAgenteEmissor"), {}, 6);
    Caixa(b, QRectF(106, y2, W - 106, a));
    Cap(b, 106.6, y2, 60, QStringLiteral("DADOS RELATIVOS A RETIRADA DA CARGA"));
    Cap(b, 168, y2, 10, QStringLiteral("RETIRA"));
    Val(b, 178, y2 + 0.2, 17, QStringLiteral("rllRetira"), 6);
    Val(b, 106.6, y2 + 1.6, 60, QStringLiteral("rllDadosRetira"), 5.5);
    // The last row takes the rest of the band: 2.4 + 4.2 + 4.2 = 10.8, which leaves 4.2 of the 15
    // mm. Changing hAereo changes this row alone.
    const double y3 = y2 + a;
    CelulaA5(b, 0, y3, W / 2, h - y3, QStringLiteral("CARACTERISTICAS ADICIONAIS DO TRANSPORTE"),
           QStringLiteral("rllCaracAdTransporte"), {}, 5.5);
    CelulaA5(b, W / 2, y3, W / 2, h - y3, QStringLiteral("CARACTERISTICAS ADICIONAIS DO SERVIÇO"),
           QStringLiteral("rllCaracAdServico"), {}, 5.5);
}

void TfrmDACTeRLRetratoA5::Privado::Aquaviario(Bd &b)
{
    const double h = hAquaviario, a = 4.4;
    Caixa(b, QRectF(0, 0, W, h));
    Rot(b, 0.6, 0.1, 120, 2.4, QStringLiteral("DADOS ESPECÍFICOS DO MODAL AQUAVIÁRIO"), {}, 5, true);
    const double y1 = 2.4;
    CelulaA5(b, 0, y1, 49, a, QStringLiteral("VR DA B. DE CALC. AFRMM"), QStringLiteral("rllBCAFRMM"), {}, 6);
    CelulaA5(b, 49, y1, 49, a, QStringLiteral("VLR DO AFRMM"), QStringLiteral("rllValorAFRMM"), {}, 6);
    CelulaA5(b, 98, y1, 49, a, QStringLiteral("TIPO DE NAVEGAÇÃO"), QStringLiteral("rllTipoNav"), {}, 6);
    CelulaA5(b, 147, y1, W - 147, a, QStringLiteral("DIREÇÃO"), QStringLiteral("rllDirecao"), {}, 6);
    const double y2 = y1 + a;
    CelulaA5(b, 0, y2, W / 2, a, QStringLiteral("PORTO DE EMBARQUE"), QStringLiteral("rllPortoEmbarque"), {}, 6);
    CelulaA5(b, W / 2, y2, W / 2, a, QStringLiteral("PORTO DE DESTINO"), QStringLiteral("rllPortoDestino"), {}, 6);
    // As in the air band, the last row takes the remainder: 14 - (2.4 + 4.4 + 4.4) = 2.8 mm.
    const double y3 = y2 + a;
    CelulaA5(b, 0, y3, 98, h - y3, QStringLiteral("IDENTIFICAÇÃO DO NAVIO / REBOCADOR"),
           QStringLiteral("rllIndNavioRebocador"), {}, 6);
    CelulaA5(b, 98, y3, W - 98, h - y3, QStringLiteral("IDENTIFICAÇÃO DOS CONTÊINERES"), QStringLiteral("rllIndConteiners"),
           {}, 6);
}

// ============================================================ print time

void TfrmDACTeRLRetratoA5::Privado::Inicio()
{
    const TCTe &x = c();
    // A form can be printed more than once, so the list of printed bands and the row count must
    // start afresh here or they would carry over from the previous run.
    impressas.clear();
    LinhasPagina = 0;
    PaginaDasLinhas = 0;
    // 1. The carried documents.
    campos.CarregarDocumentos(f, true);
    // Which bands take part.
    const TPosRecibo pos = dacte().PosCanhoto;
    // The modal is not tested here: the ordinary stub's own callback refuses to print for an air
    // CT-e.
    habilitada[QStringLiteral("rlb_01_Recibo")] = normal() && pos == TPosRecibo::prCabecalho;
    // The stub position is not consulted, so an air CT-e has its stub at the head of page 1
    // wherever the ordinary one is set to go.
    habilitada[QStringLiteral("rlb_01_Recibo_Aereo")] = normal();
    habilitada[QStringLiteral("rlb_04_DadosNotaFiscal")] = normal();
    habilitada[QStringLiteral("rlb_05_Complemento")] = x.ide.tpCTe == TpcteTipoCTe::tcComplemento;
    habilitada[QStringLiteral("rlb_08_Itens")] = normal();
    // Depends on the documents having been loaded above; an empty table drops the column captions,
    // which would otherwise stand over nothing.
    habilitada[QStringLiteral("rlb_07_HeaderItens")] = normal() && f.TabelaDocumentos().quantidade() > 0;
    // Air is left out because its stub is already at the head. The two ordinary stubs exclude each
    // other, as they ask for different positions.
    const bool rodape = normal() && !aereo() && pos == TPosRecibo::prRodape;
    habilitada[QStringLiteral("rlb_18_Recibo")] = rodape;
    Banda(QStringLiteral("rlb_18_Recibo"))->altura = rodape ? hRecibo : 0;
    // Modal bands: only the document's own has a height.
    const TModal m = x.ide.modal;
    // The full-load band keeps room under the rows only when it is to print there.
    const bool lotacao = m == TModal::mdRodoviario && x.infCTeNorm.rodo.lota == TpcteLotacao::ltSim;
    // The heights are set on every run, to the full value as well as to zero, because a previous
    // run of the same form with another modal may have changed them.
    Banda(QStringLiteral("rlb_11_ModRodLot104"))->altura = lotacao ? hLotacao : 0;
    Banda(QStringLiteral("rlb_12_ModAereo"))->altura = m == TModal::mdAereo ? hAereo : 0;
    Banda(QStringLiteral("rlb_13_ModAquaviario"))->altura = m == TModal::mdAquaviario ? hAquaviario : 0;
    Banda(QStringLiteral("rlb_14_ModFerroviario"))->altura = 0;
    Banda(QStringLiteral("rlb_15_ModDutoviario"))->altura = 0;
    habilitada[QStringLiteral("rlb_11_ModRodLot104")] = false; // the observations say whether it prints
    habilitada[QStringLiteral("rlb_12_ModAereo")] = normal() && m == TModal::mdAereo;
    habilitada[QStringLiteral("rlb_13_ModAquaviario")] = normal() && m == TModal::mdAquaviario;
    habilitada[QStringLiteral("rlb_14_ModFerroviario")] = normal() && m == TModal::mdFerroviario;
    habilitada[QStringLiteral("rlb_15_ModDutoviario")] = normal() && m == TModal::mdDutoviario;
    f.RLCTe.tituloDocumento = QStringLiteral("CT-e: ") + NumeroFormatado(x.ide.nCT);
}

// Runs on every page, as the title block repeats. The labels and pictures are looked up by name
// and used without a null test, so their names and kinds in Cabecalho must not change alone.
void TfrmDACTeRLRetratoA5::Privado::PreencherCabecalho()
{
    const TCTe &x = c();
    TZIDeCTeDACTeRL &cfg = dacte();
    // Logo from its file; the emitter's data stay where they are without one.
    auto *logo = dynamic_cast<relatorio::Imagem *>(Controle(QStringLiteral("rliLogo")));
    // A blank path leaves the logo as it was. A file that cannot be read gives a null image, which
    // hides the logo instead of printing a broken one.
    if (!cfg.Logo.trimmed().isEmpty()) {
        logo->imagem = QImage(cfg.Logo.trimmed());
        logo->visivel = !logo->imagem.isNull();
    }
    campos.MarcaDagua(dynamic_cast<relatorio::Imagem *>(Controle(QStringLiteral("rliMarcadAgua"))));
    Texto *emit = campos.T(QStringLiteral("rlmEmitente"));
    Texto *dados = campos.T(QStringLiteral("rlmDadosEmitente"));
    if (cfg.ExpandeLogoMarca) {
        // The enlarged logo takes the issuer's box, 60 by 20 mm inside a frame of 62 by 21, so the
        // issuer's name and address are hidden to keep them from printing over it.
        logo->ret = QRectF(TDFeReportFortes::PxParaMm(2), TDFeReportFortes::PxParaMm(3), 60, 20);
        TDFeReportFortes::AplicarExpandeLogoMarca(*logo, cfg.ExpandeLogoMarcaConfig);
        emit->visivel = false;
        dados->visivel = false;
    } else {
        // Shown again explicitly, since an earlier print with the enlarged logo may have hidden
        // them.
        emit->visivel = true;
        dados->visivel = true;
        emit->texto = x.emit.xNome;
        // A long name takes a smaller letter rather than run into the data under it.
        relatorio::ReduzAteCaber(*emit, 5);
        dados->texto = campos.LinhasEmitente(false, false).join(u'\n');
    }
    campos.Identificacao();
    // Series 1 prints as 001; a series of more than three digits is not cut.
    Define(QStringLiteral("rllSerie"), QString::number(x.ide.serie).rightJustified(3, u'0'));
    Define(QStringLiteral("rllNumCte"), NumeroFormatado(x.ide.nCT));
    dynamic_cast<relatorio::CodigoBarras *>(Controle(QStringLiteral("rliBarCode")))->texto =
        ZIDeDFeUtil::CaracteresChave(x.infCte.Id);
    campos.QRCode(dynamic_cast<relatorio::CodigoQR *>(Controle(QStringLiteral("imgQRCode"))));
    // An empty name in toma4 means that the taker is one of the parties coded in toma03; otherwise
    // the code comes from toma4 itself.
    Define(QStringLiteral("rllTomaServico"),
           TomadorToDescricao(x.ide.toma4.xNome.isEmpty() ? x.ide.toma03.toma : x.ide.toma4.toma));
    // Protocol by emission type.
    using E = TZIDeTipoEmissao;
    const int cStat = x.procCTe.cStat;
    // The three answers that settle a CT-e: the overprint below treats 101 as cancelled and 110 as
    // denied, and 100 calls for no notice.
    const bool statusFinal = cStat == 100 || cStat == 101 || cStat == 110;
    const E te = x.ide.tpEmis;
    const QString projeto = QStringLiteral("N° PROTOCOLO");
    // A contingency CT-e prints its protocol once it has a final answer. With teFSDA and cStat 0
    // it falls to the next branch and shows the contingency key; with cStat 100 the same document
    // shows the protocol.
    if (te == E::teNormal || te == E::teSCAN || te == E::teSVCRS || te == E::teSVCSP
        || ((te == E::teContingencia || te == E::teFSDA) && statusFinal)) {
        Define(QStringLiteral("rllDescricao"), DescricaoProtocolo(cStat, projeto));
        Define(QStringLiteral("rllProtocolo"), TextoProtocolo(x.procCTe));
    } else if (te == E::teContingencia || te == E::teFSDA) {
        Define(QStringLiteral("rllDescricao"), QStringLiteral("DADOS DO CT-E"));
        Define(QStringLiteral("rllProtocolo"), FormatarChave(TZIDeCTe::GerarChaveContingencia(x)));
    } else if (te == E::teDPEC) {
        Define(QStringLiteral("rllDescricao"), QStringLiteral("NÚMERO DE REGISTRO DPEC"));
        Define(QStringLiteral("rllProtocolo"), {});
    } else {
        Define(QStringLiteral("rllDescricao"), projeto);
        Define(QStringLiteral("rllProtocolo"), {});
    }
    Mostra(QStringLiteral("RLBarcode1"), false);
    Define(QStringLiteral("rllInscSuframa"), x.dest.ISUF);
}

// Called for page 1 by the parties band, but it also fills cells of the bands printed after it:
// cargo, insurance and values. Those bands rely on this having run first.
void TfrmDACTeRLRetratoA5::Privado::PreencherDados()
{
    const TCTe &x = c();
    campos.Partes();
    // A CT-e OS has neither sender nor recipient: its taker takes the sender's place.
    if (campos.mod67()) {
        Define(QStringLiteral("rllTituloRemet"), QStringLiteral("TOMADOR"));
        campos.Parte(QStringLiteral("Remet"), x.toma, x.toma.enderToma);
    }
    const TInfCarga &carga = x.infCTeNorm.infCarga;
    Define(QStringLiteral("rllProdPredominante"), carga.proPred);
    Define(QStringLiteral("rllOutrasCaracCarga"), carga.xOutCat);
    campos.Quantidades(true);
    // One insurer fits on the sheet, so the first one is taken. Without any, an empty item stands
    // in and blanks the texts, while the responsible party is guarded apart because its code would
    // otherwise be turned into a description.
    const bool seguro = x.infCTeNorm.seg.Count() > 0;
    const TSegCollectionItem vazio;
    const TSegCollectionItem &s = seguro ? *x.infCTeNorm.seg.GetItem(0) : vazio;
    Define(QStringLiteral("rllNomeSeguradora"), s.xSeg);
    Define(QStringLiteral("rllRespSeguroMerc"), seguro ? RspSegToDescricao(s.respSeg) : QString());
    Define(QStringLiteral("rllNroApolice"), s.nApol);
    Define(QStringLiteral("rllNroAverbacao"), s.nAver);
    // Must be done before the values band prints, as that band's callback measures the component
    // texts to find its height.
    campos.Valores();
}

void TfrmDACTeRLRetratoA5::Privado::RodoviarioOS()
{
    // The road row of a CT-e OS, as on the A4 DACTE, its captions shortened.
    campos.RodoviarioOS(QStringLiteral("TERMO AUTORIZ. FRETAMENTO"), QStringLiteral("PLACA"));
    Mostra(QStringLiteral("rllTituloMsgModal"), true);
    // The label gives up its wrapped, full-height place for a single line at 2.6 mm, under the
    // caption just shown at the top of the cell.
    if (Texto *v = campos.T(QStringLiteral("rllMsgModal"))) {
        v->quebraLinhas = false;
        v->ret = QRectF(v->ret.left(), 2.6, v->ret.width(), 2.6);
        v->tamanho(6);
    }
}

// Fills the road row and the observations, and runs before the band is measured. The document rows
// and the full-load band come later on the page, so what is switched here still takes effect for
// them.
void TfrmDACTeRLRetratoA5::Privado::PreencherObs()
{
    const TCTe &x = c();
    TZIDeCTeDACTeRL &cfg = dacte();
    // The road data.
    const TRodo &rodo = x.infCTeNorm.rodo;
    habilitada[QStringLiteral("rlb_11_ModRodLot104")] = false;
    Define(QStringLiteral("rllRntrcEmpresa"), rodo.RNTRC);
    // The CIOT cell is made visible before the CT-e OS case below, which writes the road row last
    // and so decides how it finally looks.
    Mostra(QStringLiteral("rlsCIOT"), true);
    Mostra(QStringLiteral("rllTituloCIOT"), true);
    Mostra(QStringLiteral("rllCIOT"), true);
    Define(QStringLiteral("rllCIOT"), rodo.CIOT);
    const bool lotacao = rodo.lota == TpcteLotacao::ltSim;
    Define(QStringLiteral("rllLotacao"), lotacao ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    // Must use the same condition as the height set in Inicio; otherwise the band would keep room
    // without printing, or print without any height.
    habilitada[QStringLiteral("rlb_11_ModRodLot104")] = lotacao && x.ide.modal == TModal::mdRodoviario;
    // A zero date never prints (30/12/1899 is no delivery date): as on the A4 DACTE.
    Define(QStringLiteral("rllDtPrevEntrega"), campos.DataPrevistaEntrega());
    if (campos.mod67())
        RodoviarioOS();
    // Observations.
    using E = TZIDeTipoEmissao;
    const int cStat = x.procCTe.cStat;
    const bool statusFinal = cStat == 100 || cStat == 101 || cStat == 110;
    QStringList obs;
    // This entry is added even when empty, so the list has a first element when it is tested
    // further down.
    obs << SemBR(x.compl.xObs);
    for (int i = 0; i < x.compl.ObsCont.Count(); ++i) {
        const auto &o = *x.compl.ObsCont.GetItem(i);
        obs << SemBR(o.xCampo + QStringLiteral(": ") + o.xTexto);
    }
    const E te = x.ide.tpEmis;
    // Once the CT-e has a final answer the contingency notice is dropped, matching the title
    // block, which then shows the protocol.
    if ((te == E::teContingencia || te == E::teFSDA) && !statusFinal)
        obs << QStringLiteral("DACTE em Contingência - Impresso em decorrência de problemas técnicos.");
    if (te == E::teDPEC)
        obs << QStringLiteral("DACTE em Contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
    // Without this an absent free text would leave a blank first line: with no xObs and one remark
    // "A: b", the memo starts at "A: b".
    if (obs.first().isEmpty())
        obs.removeFirst();
    const QString marcador = cfg.CaractereQuebraDeLinha();
    // Turns the configured line-break mark into real breaks, on a copy of the text. The test for
    // an empty mark matters, because QString::replace with an empty search text matches at every
    // position and would put a break between all the letters.
    const auto quebra = [&marcador](QString s) {
        if (!marcador.isEmpty())
            s.replace(marcador, QStringLiteral("\n"));
        return s;
    };
    Define(QStringLiteral("rlmObs"), quebra(obs.join(u'\n')));
    QStringList fisco;
    for (int i = 0; i < x.compl.ObsFisco.Count(); ++i) {
        const auto &o = *x.compl.ObsFisco.GetItem(i);
        fisco << SemBR(o.xCampo + QStringLiteral(": ") + o.xTexto);
    }
    Define(QStringLiteral("rlmObsFisco"), quebra(fisco.join(u'\n')));
    // The overprint.
    QString aviso;
    // The first case that fits wins. The test environment outranks any status, so a cancelled CT-e
    // there still prints the test notice; the Cancelada setting counts when there is a status,
    // even if that status is 100.
    if (x.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
        aviso = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (cStat > 0) {
        if (cStat == 101 || cfg.Cancelada)
            aviso = QStringLiteral("CT-e CANCELADO");
        else if (cStat == 110)
            aviso = QStringLiteral("CT-e DENEGADO");
        else if (cStat != 100)
            aviso = x.procCTe.xMotivo;
    } else if (te != E::teFSDA && te != E::teDPEC) {
        // A contingency DACTE (FS-DA, EPEC not yet authorised) is valid on the road:
        // its contingency notice is all it carries.
        aviso = QStringLiteral("CT-E NÃO ENVIADO PARA SEFAZ");
    }
    Texto *msg = campos.T(QStringLiteral("rllMsgTeste"));
    // An authorised CT-e in production leaves the notice empty, and the label is then hidden with
    // its old text still in it. Visibility, not the text, tells whether a notice was printed.
    msg->visivel = !aviso.isEmpty();
    if (msg->visivel)
        msg->texto = aviso;
}

// ============================================================ the form

TfrmDACTeRLRetratoA5::TfrmDACTeRLRetratoA5() : d(std::make_unique<Privado>(*this))
{
    // Half an A4 sheet lying on its side. The width of 210 less the 196 mm of the bands leaves 14
    // mm, as does the height of 148 less the 134 mm available to them.
    RLCTe.papel = relatorio::Papel{210, 148};
    RLCTe.tituloDocumento = QStringLiteral("DACTe Retrato A5");
}

// Defined here because the owning pointer needs the complete Privado to destroy it.
TfrmDACTeRLRetratoA5::~TfrmDACTeRLRetratoA5() = default;

// Has to run before a print asks for the A5 layout. It registers a factory, so each request gets a
// new form with its own bands and counters.
void TfrmDACTeRLRetratoA5::Registrar()
{
    TZIDeCTeDACTeRL::RegistrarLayout(TLayoutDACTe::RetratoA5, [] { return std::make_unique<TfrmDACTeRLRetratoA5>(); });
}

// The list is kept by hand in the order in which Montar creates the bands, so a band added, moved
// or renamed there must be changed here too. Numbers in the names do not give the order: the
// observations, 09, come before the rows, 07 and 08.
const QStringList &TfrmDACTeRLRetratoA5::NomesBandas()
{
    static const QStringList nomes{
        QStringLiteral("rlb_01_Recibo"),          QStringLiteral("rlb_01_Recibo_Aereo"),
        QStringLiteral("rlb_02_Cabecalho"),       QStringLiteral("rlb_03_DadosDACTe"),
        QStringLiteral("rlb_03_DadosRedespachoExpedidor"), QStringLiteral("rlb_04_DadosNotaFiscal"),
        QStringLiteral("rlb_05_Complemento"),     QStringLiteral("rlb_06_ValorPrestacao"),
        QStringLiteral("rlb_09_Obs"),             QStringLiteral("rlb_07_HeaderItens"),
        QStringLiteral("rlb_08_Itens"),           QStringLiteral("rlb_15_ModDutoviario"),
        QStringLiteral("rlb_14_ModFerroviario"),  QStringLiteral("rlb_13_ModAquaviario"),
        QStringLiteral("rlb_12_ModAereo"),        QStringLiteral("rlb_11_ModRodLot104"),
        QStringLiteral("rlb_18_Recibo"),          QStringLiteral("rlb_17_Sistema")};
    return nomes;
}

relatorio::Banda *TfrmDACTeRLRetratoA5::Banda(const QString &nome) const { return d->Banda(nome); }
Elemento *TfrmDACTeRLRetratoA5::Controle(const QString &nome) const { return d->Controle(nome); }
Texto *TfrmDACTeRLRetratoA5::Rotulo(const QString &nome) const { return d->Rotulo(nome); }
const std::vector<std::pair<QString, int>> &TfrmDACTeRLRetratoA5::BandasImpressas() const { return d->impressas; }
bool TfrmDACTeRLRetratoA5::Habilitada(const QString &nome) const { return d->Habilitada(nome); }

// Builds the bands without reading the CT-e; the data are reached from the callbacks alone. Bands
// of the same type are created from top to bottom, and callbacks that use an earlier band's work
// count on that order.
void TfrmDACTeRLRetratoA5::Montar()
{
    Privado &p = *d;
    const auto pag1 = [&p](Bd &) { return p.pagina() == 1; };
    // Fills a stub's series and number and returns true, so that it can stand as the last term of
    // a print condition. The suffix chooses which of the two stubs is written.
    const auto stub = [&p](const QString &s) {
        p.Define(QStringLiteral("rllSerie") + s, QString::number(p.c().ide.serie).rightJustified(3, u'0'));
        p.Define(QStringLiteral("rllNumCTe") + s, NumeroFormatado(p.c().ide.nCT));
        return true;
    };
    // The page and modal tests come first, so the labels are written only when the stub is going
    // to print.
    p.Recibo(p.Banda(QStringLiteral("rlb_01_Recibo"), TipoBanda::CabecalhoPagina, hRecibo,
                     [&p, stub](Bd &) { return p.pagina() == 1 && !p.aereo() && stub(QStringLiteral("2")); }),
             hRecibo, QStringLiteral("No "), QStringLiteral("2"));
    p.ReciboAereo(p.Banda(QStringLiteral("rlb_01_Recibo_Aereo"), TipoBanda::CabecalhoPagina, hReciboAereo,
                          [&p](Bd &) { return p.pagina() == 1 && p.aereo(); }));
    // There is no page test here, which is what repeats the title block on the pages that only
    // continue the document list.
    p.Cabecalho(p.Banda(QStringLiteral("rlb_02_Cabecalho"), TipoBanda::CabecalhoPagina, hCabecalho, [&p](Bd &) {
        p.PreencherCabecalho();
        return true;
    }));
    p.Dados(p.Banda(QStringLiteral("rlb_03_DadosDACTe"), TipoBanda::CabecalhoPagina, hDados, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        p.PreencherDados();
        return true;
    }));
    p.Redespacho(p.Banda(QStringLiteral("rlb_03_DadosRedespachoExpedidor"), TipoBanda::CabecalhoPagina, hRedespacho,
                         [&p](Bd &) {
                             // One named party is enough to print the band, and the other half
                             // then appears as an empty box.
                             return p.pagina() == 1 && (!p.c().exped.xNome.isEmpty() || !p.c().receb.xNome.isEmpty());
                         }));
    p.Carga(p.Banda(QStringLiteral("rlb_04_DadosNotaFiscal"), TipoBanda::CabecalhoPagina, hCarga, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        // From 3.00 the ICMS ST cell goes and the reduction cell takes its place.
        const bool v30 = p.campos.versao30();
        for (const QString &n : {QStringLiteral("rllICMS_ST"), QStringLiteral("rllICMS_STTitulo"),
                                 QStringLiteral("rlsICMS_ST")})
            p.Mostra(n, !v30);
        // Both positions are written each time, 172 being the ICMS ST cell's place and 148 the one
        // Carga drew. The form can therefore print documents of either version in turn without the
        // cell staying where the last one put it.
        const double x = v30 ? 172 : 148;
        if (Elemento *e = p.Controle(QStringLiteral("rlsRedBaseCalc")))
            e->ret.moveLeft(x);
        // The caption and value stand 0.6 mm right of the separator, the same inset as in Carga,
        // so the three parts keep their spacing when they move.
        for (const QString &n : {QStringLiteral("rllRedBaseCalc"), QStringLiteral("rllRedBaseCalcTitulo")})
            if (Elemento *e = p.Controle(n))
                e->ret.moveLeft(x + 0.6);
        return true;
    }));
    p.Complemento(p.Banda(QStringLiteral("rlb_05_Complemento"), TipoBanda::CabecalhoPagina, hComplemento, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        p.campos.Complemento();
        return true;
    }));
    p.Valores(p.Banda(QStringLiteral("rlb_06_ValorPrestacao"), TipoBanda::CabecalhoPagina, hValores, [&p](Bd &b) {
        if (p.pagina() != 1)
            return false;
        // Past six components the columns grow, and their frame with them.
        double h = 2.2;
        // Finds the tallest of the six component memos, counting wrapped lines, so one long name
        // can make the band grow as well as a long list can.
        for (int i = 1; i <= 3; ++i)
            for (const QString &n : {QStringLiteral("rlmCompNome%1"), QStringLiteral("rlmCompValor%1")}) {
                Texto *m = p.campos.T(n.arg(i));
                h = std::max(h, m->texto.isEmpty() ? 0 : relatorio::LinhasQuebradas(*m) * relatorio::AlturaLinhaMemo(*m));
            }
        // The memos start at 4.6 mm and need 0.4 under them, so up to 5 mm of text fits the usual
        // 10. Text of 6.6 mm gives 4.6 + 6.6 + 0.4 = 11.6. Starting from hValores each time also
        // lets the band shrink back.
        b.altura = std::max(hValores, 4.6 + h + 0.4);
        for (const auto &e : b.elementos()) {
            if (e->ret.left() < 147 && dynamic_cast<relatorio::Retangulo *>(e.get()))
                e->ret.setHeight(b.altura);
            else if (dynamic_cast<relatorio::Linha *>(e.get()) && e->ret.width() == 0)
                e->ret.setHeight(b.altura - 2.4);
        }
        return true;
    }));
    p.Obs(p.Banda(QStringLiteral("rlb_09_Obs"), TipoBanda::CabecalhoPagina, hObs, [&p](Bd &b) {
        if (p.pagina() != 1)
            return false;
        // Must come before the measuring below, which reads the texts it has just written.
        p.PreencherObs();
        // The frames under the road data hold the observations' lines as they wrap.
        const double yo = 5.4, topo = yo + 2.4;
        double h = 2.2;
        for (const QString &n : {QStringLiteral("rlmObs"), QStringLiteral("rlmObsFisco")}) {
            Texto *m = p.campos.T(n);
            // Each memo gets the height of its own text, while the taller of the two decides the
            // band. An empty one keeps the 2.2 mm it was drawn with.
            m->ret.setHeight(m->texto.isEmpty() ? 2.2 : relatorio::LinhasQuebradas(*m) * relatorio::AlturaLinhaMemo(*m));
            h = std::max(h, m->ret.height());
        }
        // The memos start at 7.8 mm. Observations 10 mm high give 7.8 + 10 + 0.4 = 18.2 for the
        // band and 12.8 for the two frames, which begin at 5.4.
        b.altura = std::max(hObs, topo + h + 0.4);
        // Matching on the top edge leaves out the road cells, whose frames start at 0 and must
        // keep their own height.
        for (const auto &e : b.elementos())
            if (dynamic_cast<relatorio::Retangulo *>(e.get()) && qFuzzyCompare(e->ret.top(), yo))
                e->ret.setHeight(b.altura - yo);
        return true;
    }));
    // The captions are fixed text, so the band needs no callback; Inicio alone decides whether it
    // takes part.
    p.Colunas(p.Banda(QStringLiteral("rlb_07_HeaderItens"), TipoBanda::CabecalhoColunas, hColunas, {}));
    {
        Bd &b = p.Banda(QStringLiteral("rlb_08_Itens"), TipoBanda::Detalhe, hItem, [&p](Bd &banda) {
            // A document without series and number has an access key: its column widens.
            for (const QString &n : {QStringLiteral("1"), QStringLiteral("2")}) {
                // Judged separately for each half of the row. The wide field runs over the
                // document column, which is empty in that case. The width is set both ways on each
                // row because the same fields serve the whole list.
                const bool chave = p.f.RLCTe.valor(QStringLiteral("DOCUMENTO_") + n).toString().trimmed().isEmpty();
                if (Elemento *e = banda.elemento(QStringLiteral("CNPJCPF_") + n))
                    e->ret.setWidth(TDFeReportFortes::PxParaMm(chave ? 290 : 128));
            }
            return true;
        });
        p.Itens(b);
        // Rows are counted where they landed: a page the rows filled by themselves
        // starts a new count too.
        p.depois[QStringLiteral("rlb_08_Itens")] = [&p](Bd &banda) {
            // Long observations can leave room for three rows on page 1. The fourth then lands on
            // page 2, where the count restarts at 1, so that page still gets its full four rows.
            if (p.pagina() != p.PaginaDasLinhas) {
                p.PaginaDasLinhas = p.pagina();
                p.LinhasPagina = 0;
            }
            ++p.LinhasPagina;
            // The row index counts from 0. With four rows in the table the last has index 3, which
            // is not below 3, so no break is asked for and no empty page follows. With five, the
            // fourth row does break the page.
            const bool restam = p.f.RLCTe.linha() < p.f.TabelaDocumentos().quantidade() - 1;
            if (p.LinhasPagina >= kLinhasPorPagina && restam) {
                p.LinhasPagina = 0;
                banda.altura = hItem;
                // Asks for the next row to begin a new page; ten rows with room enough are spread
                // as 4, 4 and 2.
                banda.novaPaginaAntes = true;
            }
        };
    }
    p.Banda(QStringLiteral("rlb_15_ModDutoviario"), TipoBanda::RodapeColunas, 0, pag1);
    p.Banda(QStringLiteral("rlb_14_ModFerroviario"), TipoBanda::RodapeColunas, 0, pag1);
    // The modal bands close the column area of page 1 and are refused on later pages, even when
    // the list of documents goes on there.
    p.Aquaviario(p.Banda(QStringLiteral("rlb_13_ModAquaviario"), TipoBanda::RodapeColunas, hAquaviario, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        p.campos.Aquaviario(false);
        return true;
    }));
    p.Aereo(p.Banda(QStringLiteral("rlb_12_ModAereo"), TipoBanda::RodapeColunas, hAereo, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        p.campos.Aereo();
        return true;
    }));
    // Relies on the observations band, which comes first on page 1 and switches this one on for a
    // full-load road CT-e.
    p.Lotacao(p.Banda(QStringLiteral("rlb_11_ModRodLot104"), TipoBanda::RodapeColunas, hLotacao, [&p](Bd &) {
        if (p.pagina() != 1)
            return false;
        p.campos.RodoviarioLotacao();
        return true;
    }));
    // The stub at the foot and the footer close the document, on the page where it ends.
    p.Recibo(p.Banda(QStringLiteral("rlb_18_Recibo"), TipoBanda::Resumo, hRecibo,
                     [stub](Bd &) { return stub(QStringLiteral("3")); }),
             hRecibo, QStringLiteral("N° "), QStringLiteral("3"));
    {
        // The system and user names are read when the footer prints, so settings made after Montar
        // still appear.
        Bd &b = p.Banda(QStringLiteral("rlb_17_Sistema"), TipoBanda::Resumo, hSistema, [&p](Bd &) {
            p.Define(QStringLiteral("rllblSistema"), p.dacte().Sistema + QStringLiteral(" - ") + p.dacte().Usuario);
            return true;
        });
        Rot(b, 0, 0.2, 100, 2.6, QStringLiteral("DATA E HORA DA IMPRESSÃO: "), QStringLiteral("RLLabel15"), 5);
        Rot(b, 100, 0.2, W - 100, 2.6, {}, QStringLiteral("rllblSistema"), 5).alinha(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Ties the preparation to the start of the print and not to the building of the form, so that
    // each run works from the CT-e and settings in force at that moment.
    RLCTe.antesImprimir = [&p](relatorio::Relatorio &) { p.Inicio(); };
}

} // namespace cte
