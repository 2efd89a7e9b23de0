/*
 * Edits one product over three tabs (data, taxes, fuel) and writes it in one save. The caller sets
 * the action and the id, and for a linked product calls PreencheItemXML, before the screen is
 * shown; the first show then loads the record or puts in the defaults. After that, leaving a box
 * tidies its text and works out what depends on it: the code and barcodes fill each other, cost,
 * margin and price stay in step, and the NCM and CEST pair brings its tax and fuel data. Setting a
 * text from code fires none of this, which is why the loading methods call the exit handlers by
 * hand. Saving checks the boxes first and stops at the first refusal, then copies them into a
 * TProduto.
 */
#include "masterdata/UnitProdutos2.h"
#include "app/KitTela.h"

#include "app/QVBase.h"
#include "app/UFPadrao.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/UnitBuscaANP.h"
#include "masterdata/UnitBuscaCBENEF.h"
#include "masterdata/UnitBuscaCEST.h"
#include "masterdata/UnitBuscaNCM.h"
#include "masterdata/libProdutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using TelasCadastro::noGrupo;

namespace {

// The text of a GTIN box without a GTIN. The exit handlers compare against it exactly to see
// whether a box may still be filled in.
const QString SemGtin = QStringLiteral("SEM GTIN");

QString emissor()
{
    // Without Config the titles simply start at the dash.
    return Config ? Config->FantasiaEmissor() : QString();
}

// A search button beside the box of its group.
QToolButton *botaoConsulta(QWidget *box, const char *nome)
{
    QToolButton *b = KitTela::BotaoSemFoco(box->parentWidget(), QString::fromLatin1(nome), QStringLiteral("..."), {});
    // The cast is unchecked: the box must sit in a group whose layout is a QBoxLayout, as with the
    // boxes noGrupo makes. The direction is turned so that the button lands to the right of the
    // box.
    auto *l = static_cast<QBoxLayout *>(box->parentWidget()->layout());
    l->setDirection(QBoxLayout::LeftToRight);
    l->addWidget(b);
    return b;
}

QLabel *rotulo(QWidget *pai, const char *nome, const QRect &area)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(area);
    // The descriptions come from tables and can be longer than one line.
    l->setWordWrap(true);
    return l;
}

// Fills a combo with code texts, keeping the number as item data for selecting and reading by id.
// The blank entry gets -1, so it is not mistaken for code 0: "00" holds 0, an empty text holds -1.
void codigos(QComboBox *c, const QStringList &lista)
{
    c->clear();
    for (const QString &s : lista) {
        if (s.isEmpty())
            c->addItem(QString(), -1);
        else
            c->addItem(s, s.toInt());
    }
}

// The height of a captioned box on the tabs.
constexpr int AlturaGrupo = 50;

} // namespace

// Cost plus a percentage margin, rounded to whole cents. A cost of 10.00 with a margin of 35.5 has
// raws 100000 and 355000: 100000 x 1355000 / 10^8 gives 1355 cents, so 13.55. The product is taken
// in 128 bits because two raw values multiplied can pass 64.
Currency TFormProdutos2::PrecoPorMargem(Currency custo, Currency margem)
{
    // price in cents = cost x (100 + margin) / 100, rounded half away from zero
    const __int128 num = __int128(custo.raw()) * (__int128(100) * Currency::Escala + margem.raw());
    // Two factors of Escala drop the scales of cost and margin. The hundred of the percentage is
    // not divided out, and that is what leaves cents instead of whole units.
    const __int128 div = __int128(Currency::Escala) * Currency::Escala; // to cents
    __int128 cents = num / div;
    // The remainder takes the sign of num, hence the two branches below: 0.99 with 50% is 148.5
    // and becomes 149 cents, and a cost of -0.99 becomes -149.
    const __int128 resto = num % div;
    if (resto * 2 >= div)
        ++cents;
    else if (resto * 2 <= -div)
        --cents;
    return Currency::fromRaw(int64_t(cents * (Currency::Escala / 100)));
}

// The margin that leads from cost to price, the inverse of PrecoPorMargem, with four decimals.
// Cost 10.00 and price 13.55 give 35.5; cost 3.00 and price 4.00 give 33.3333, from which
// PrecoPorMargem gets 4.00 back. The answer is zero when cost or price is not above zero.
Currency TFormProdutos2::MargemPorPreco(Currency custo, Currency preco)
{
    if (custo.raw() <= 0 || preco.raw() <= 0)
        return Currency();
    // margin x 10^4 = (price - cost) x 100 x 10^4 / cost, rounded half away from zero
    const __int128 num = (__int128(preco.raw()) - custo.raw()) * 100 * Currency::Escala;
    __int128 m = num / custo.raw();
    const __int128 resto = num % custo.raw();
    // Rounds positive remainders alone; a negative margin becomes zero just below, so its rounding
    // does not matter.
    if (resto * 2 >= custo.raw())
        ++m;
    // A price below the cost shows no margin instead of a negative one: cost 10.00 and price 8.00
    // would be -20 and give 0.
    if (m < 0)
        return Currency();
    return Currency::fromRaw(int64_t(m));
}

TFormProdutos2::~TFormProdutos2()
{
    // Set before the focus is dropped: losing focus runs the exit handler of the current box, and
    // the handlers that check this flag then skip their queries and messages. Dropping the focus
    // here makes that happen while the members still exist.
    m_fechando = true;
    if (QWidget *w = focusWidget())
        w->clearFocus();
}

// Makes a numeric box and enters it in m_caixasValor, the list valoresLegiveis checks at saving; a
// box made any other way would not be checked. Boxes with four places leave through EditCUSTOExit,
// the others through the standard value exit.
QLineEdit *TFormProdutos2::valor(QWidget *pai, const char *nome, const QString &titulo, const QRect &area, int casas)
{
    auto *e = noGrupo<QLineEdit>(pai, nome, titulo, area);
    m_caixasValor.append({e, titulo, TipoNumero::Valor});
    e->setMaxLength(10);
    e->setAlignment(Qt::AlignRight);
    LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
    if (casas == 4)
        LigaSaida(e, [this](QObject *s) {
            if (!m_fechando)
                Protegido([this, s] { EditCUSTOExit(s); });
        });
    else
        LigaSaida(e, &TQVPadrao::PadraoValorExit);
    poeValor(e, Currency(), casas);
    return e;
}

void TFormProdutos2::poeValor(QLineEdit *e, Currency v, int casas)
{
    e->setText(TQVBase::FormataValor(v, casas, false));
}

bool TFormProdutos2::valorLegivel(const QLineEdit *e)
{
    return NumeroLegivel(e->text(), TipoNumero::Valor);
}

// Gives zero for a text that is no number. Callers that must not take a typing error for zero test
// valorLegivel or valoresLegiveis first.
Currency TFormProdutos2::leValor(const QLineEdit *e)
{
    bool ok = false;
    const Currency v = Currency::parse(e->text().trimmed(), &ok);
    return ok ? v : Currency();
}

void TFormProdutos2::mostraCaixa(QLineEdit *e)
{
    MostraCaixaErrada(e);
}

// Checks the boxes made by valor() together with the two code boxes. It has to pass before a save
// reads anything, since leValor would turn an unreadable text into zero.
bool TFormProdutos2::valoresLegiveis()
{
    // the NCM and CEST are digits: a letter typed there is no code either
    return ConfereNumeros(m_caixasValor
                          + QList<CaixaNumero>{{EditNCM, QStringLiteral("NCM"), TipoNumero::Digitos},
                                               {EditCEST, QStringLiteral("CEST"), TipoNumero::Digitos}});
}

// The checks that depend on the product's content: a description, a barcode no other product has,
// and an NCM or the operator's consent to go without. The first failure points at its box and
// returns false, so the question about the NCM comes last.
bool TFormProdutos2::descricaoENCMAceitos()
{
    // A product without a description rings as a blank line at the register and
    // in the receipt's note.
    if (EditXPROD->text().trimmed().isEmpty()) {
        mostraCaixa(EditXPROD);
        TQVBase::Aviso(QStringLiteral("Informe a descrição do produto!"));
        return false;
    }
    if (!barraLivre())
        return false;
    // No NCM (the "00000000" a new product starts with) keeps the product out of
    // every fiscal note: saved only when the operator says so. (A code the table
    // does not know is only marked: the table may be older than the code.)
    const QString ncm = TQVBase::SoNumeros(EditNCM->text(), true).left(8);
    // A blank box and one of zeros both count as 0 and bring up the question; the message shows
    // eight zeros for the blank one.
    if (TQVBase::SoNumerosInt(ncm) == 0
        && !TQVBase::Confirma(QStringLiteral("O produto está sem NCM (\"%1\"): não poderá sair em nota fiscal. "
                                             "Salvar assim mesmo?")
                                  .arg(ncm.isEmpty() ? QStringLiteral("00000000") : ncm))) {
        mostraCaixa(EditNCM);
        return false;
    }
    return true;
}

TFormProdutos2::TFormProdutos2(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormProdutos2"));
    setFixedSize(900, 480);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(10, 10, 880, 410);
    auto *dados = new QWidget;
    dados->setObjectName(QStringLiteral("TabDados"));
    auto *trib = new QWidget;
    trib->setObjectName(QStringLiteral("TabTributacao"));
    auto *comb = new QWidget;
    comb->setObjectName(QStringLiteral("TabCombustivel"));
    PageControl->addTab(dados, QStringLiteral("Dados do Produto"));
    PageControl->addTab(trib, QStringLiteral("Tributação"));
    PageControl->addTab(comb, QStringLiteral("Combustível"));
    // The pages are built before anything is wired or filled, since the later steps use their
    // boxes.
    criaDados(dados);
    criaTributacao(trib);
    criaCombustivel(comb);
    btnSalvar = TelasCadastro::botao(this, "btnSalvar", QStringLiteral("&Salvar"), QRect(770, 432, 120, 36));
    ligaEventos();
    AplicaPadroes();
    // Comes after ligaEventos so that choosing the first CFOP already runs its change handler and
    // shows the description.
    preencheListas();
    setTabOrder(EditCPROD, EditXPROD);
}

// The product's data, in reading order (the code first).
void TFormProdutos2::criaDados(QWidget *dados)
{
    const int h = AlturaGrupo;
    EditCPROD = noGrupo<QLineEdit>(dados, "EditCPROD", QStringLiteral("Código"), QRect(10, 10, 170, h));
    EditCPROD->setMaxLength(60);
    EditXPROD = noGrupo<QLineEdit>(dados, "EditXPROD", QStringLiteral("Descrição"), QRect(190, 10, 520, h));
    EditXPROD->setMaxLength(120);
    CheckBoxBALANCA = new QCheckBox(QStringLiteral("Balança"), dados);
    CheckBoxBALANCA->setObjectName(QStringLiteral("CheckBoxBALANCA"));
    CheckBoxBALANCA->setGeometry(725, 30, 140, 22);
    EditINFADPROD = noGrupo<QLineEdit>(dados, "EditINFADPROD", QStringLiteral("Informações Adicionais"),
                                       QRect(10, 65, 855, h));
    EditINFADPROD->setMaxLength(240);
    EditCUSTO = valor(dados, "EditCUSTO", QStringLiteral("Custo"), QRect(10, 120, 130, h));
    EditLUCRO = valor(dados, "EditLUCRO", QStringLiteral("Margem (%)"), QRect(150, 120, 130, h));
    EditVENDA = valor(dados, "EditVENDA", QStringLiteral("Valor de Venda"), QRect(290, 120, 130, h));
    // The one value box with two places: it leaves through the standard exit and takes no part in
    // the cost and margin sums.
    EditVALOR_PROMO = valor(dados, "EditVALOR_PROMO", QStringLiteral("Valor Promocional"), QRect(430, 120, 140, h), 2);
    EditESTOQUE = valor(dados, "EditESTOQUE", QStringLiteral("Estoque"), QRect(580, 120, 140, h));
    EditMINIMO = valor(dados, "EditMINIMO", QStringLiteral("Estoque Mínimo"), QRect(730, 120, 135, h));
    EditUCom = noGrupo<QLineEdit>(dados, "EditUCom", QStringLiteral("Unidade"), QRect(10, 175, 100, h));
    EditQTRIB = valor(dados, "EditQTRIB", QStringLiteral("Qtd. Tributável"), QRect(120, 175, 130, h));
    EditUTRIB = noGrupo<QLineEdit>(dados, "EditUTRIB", QStringLiteral("Unid. Tributável"), QRect(260, 175, 130, h));
    ComboBoxGRUPO = noGrupo<QComboBox>(dados, "ComboBoxGRUPO", QStringLiteral("Grupo"), QRect(400, 175, 220, h));
    ComboBoxFORNECEDOR =
        noGrupo<QComboBox>(dados, "ComboBoxFORNECEDOR", QStringLiteral("Fornecedor"), QRect(630, 175, 235, h));
    EditCEAN = noGrupo<QLineEdit>(dados, "EditCEAN", QStringLiteral("GTIN (EAN)"), QRect(10, 230, 160, h));
    EditCBARRA = noGrupo<QLineEdit>(dados, "EditCBARRA", QStringLiteral("Código de Barras"), QRect(180, 230, 160, h));
    EditCEANTRIB = noGrupo<QLineEdit>(dados, "EditCEANTRIB", QStringLiteral("GTIN Tributável"), QRect(350, 230, 160, h));
    EditCBARRATRIB =
        noGrupo<QLineEdit>(dados, "EditCBARRATRIB", QStringLiteral("Cód. Barras Tributável"), QRect(520, 230, 170, h));
    // A GTIN has at most 14 digits, and the text "SEM GTIN" fits as well.
    for (QLineEdit *e : {EditCEAN, EditCEANTRIB, EditCBARRA, EditCBARRATRIB})
        e->setMaxLength(14);
    ComboBoxORIGEM = noGrupo<QComboBox>(dados, "ComboBoxORIGEM", QStringLiteral("Origem"), QRect(700, 230, 165, h));
    EditLote = noGrupo<QLineEdit>(dados, "EditLote", QStringLiteral("Lote"), QRect(10, 285, 160, h));
    EditLote->setMaxLength(60);
    dtpFabricacao = noGrupo<QDateEdit>(dados, "dtpFabricacao", QStringLiteral("Fabricação"), QRect(180, 285, 130, h));
    dtpValidade = noGrupo<QDateEdit>(dados, "dtpValidade", QStringLiteral("Validade"), QRect(320, 285, 130, h));
    CheckBoxCatalogo = new QCheckBox(QStringLiteral("Catálogo Online"), dados);
    CheckBoxCatalogo->setObjectName(QStringLiteral("CheckBoxCatalogo"));
    CheckBoxCatalogo->setGeometry(465, 305, 130, 22);
    dtpIniCatalogo = noGrupo<QDateEdit>(dados, "dtpIniCatalogo", QStringLiteral("Início Catálogo"), QRect(600, 285, 130, h));
    dtpFimCatalogo = noGrupo<QDateEdit>(dados, "dtpFimCatalogo", QStringLiteral("Fim Catálogo"), QRect(735, 285, 130, h));
}

// The tax rule of the NCM and CEST pair.
void TFormProdutos2::criaTributacao(QWidget *trib)
{
    const int h = AlturaGrupo;
    EditNCM = noGrupo<QLineEdit>(trib, "EditNCM", QStringLiteral("NCM"), QRect(10, 10, 170, h));
    btnConsultaNCM = botaoConsulta(EditNCM, "btnConsultaNCM");
    LabelDescrNCM = rotulo(trib, "LabelDescrNCM", QRect(190, 15, 670, 45));
    EditCEST = noGrupo<QLineEdit>(trib, "EditCEST", QStringLiteral("CEST"), QRect(10, 65, 170, h));
    btnConsultaCest = botaoConsulta(EditCEST, "btnConsultaCest");
    LabelDescrCESTST = rotulo(trib, "LabelDescrCESTST", QRect(190, 70, 670, 45));
    // More than the 8 digits kept of an NCM and the 7 of a CEST; normalizaNCMCEST cuts the text
    // when the box is left.
    for (QLineEdit *e : {EditNCM, EditCEST})
        e->setMaxLength(15);
    ComboBoxCFOP = noGrupo<QComboBox>(trib, "ComboBoxCFOP", QStringLiteral("CFOP"), QRect(10, 120, 170, h));
    LabelDescrCFOP = rotulo(trib, "LabelDescrCFOP", QRect(190, 125, 670, 45));
    ComboBoxCstICMS = noGrupo<QComboBox>(trib, "ComboBoxCstICMS", QStringLiteral("CST/CSOSN ICMS"), QRect(10, 175, 170, h));
    EditICMS_PORCENT = valor(trib, "EditICMS_PORCENT", QStringLiteral("ICMS (%)"), QRect(190, 175, 130, h));
    EditICMS_PRED = valor(trib, "EditICMS_PRED", QStringLiteral("Redução BC ICMS (%)"), QRect(330, 175, 160, h));
    EditADREMICMSRET = valor(trib, "EditADREMICMSRET", QStringLiteral("Alíq. ad rem ICMS"), QRect(500, 175, 150, h));
    ComboBoxCBENEF = noGrupo<QComboBox>(trib, "ComboBoxCBENEF", QStringLiteral("CBENEF"), QRect(660, 175, 200, h));
    btnConsultaCBENEF = botaoConsulta(ComboBoxCBENEF, "btnConsultaCBENEF");
    ComboBoxCstIPI = noGrupo<QComboBox>(trib, "ComboBoxCstIPI", QStringLiteral("CST IPI"), QRect(10, 230, 170, h));
    EditIPI_PORCENT = valor(trib, "EditIPI_PORCENT", QStringLiteral("IPI (%)"), QRect(190, 230, 130, h));
    EditPIS_COFINS_PRED =
        valor(trib, "EditPIS_COFINS_PRED", QStringLiteral("Redução BC PIS/COFINS (%)"), QRect(330, 230, 200, h));
    ComboBoxCstPIS = noGrupo<QComboBox>(trib, "ComboBoxCstPIS", QStringLiteral("CST PIS"), QRect(10, 285, 170, h));
    EditPIS_PORCENT = valor(trib, "EditPIS_PORCENT", QStringLiteral("PIS (%)"), QRect(190, 285, 130, h));
    ComboBoxCstCOFINS = noGrupo<QComboBox>(trib, "ComboBoxCstCOFINS", QStringLiteral("CST COFINS"), QRect(330, 285, 170, h));
    EditCOFINS_PORCENT = valor(trib, "EditCOFINS_PORCENT", QStringLiteral("COFINS (%)"), QRect(510, 285, 130, h));
}

// The fuel data of the pair.
void TFormProdutos2::criaCombustivel(QWidget *comb)
{
    const int h = AlturaGrupo;
    ComboBoxANP = noGrupo<QComboBox>(comb, "ComboBoxANP", QStringLiteral("Código ANP"), QRect(10, 10, 200, h));
    btnConsultaANP = botaoConsulta(ComboBoxANP, "btnConsultaANP");
    LabelDescrANP = rotulo(comb, "LabelDescrANP", QRect(220, 15, 640, 45));
    EditCODIF = noGrupo<QLineEdit>(comb, "EditCODIF", QStringLiteral("CODIF"), QRect(10, 65, 200, h));
    EditCODIF->setMaxLength(21);
    ComboBoxUFCONS = noGrupo<QComboBox>(comb, "ComboBoxUFCONS", QStringLiteral("UF de Consumo"), QRect(220, 65, 130, h));
    EditQTEMP = valor(comb, "EditQTEMP", QStringLiteral("Qtd. Temperatura"), QRect(10, 120, 150, h));
    EditPGLP = valor(comb, "EditPGLP", QStringLiteral("% GLP"), QRect(170, 120, 130, h));
    EditPGNN = valor(comb, "EditPGNN", QStringLiteral("% GN Nacional"), QRect(310, 120, 130, h));
    EditPGNI = valor(comb, "EditPGNI", QStringLiteral("% GN Importado"), QRect(450, 120, 140, h));
    EditVPART = valor(comb, "EditVPART", QStringLiteral("Valor de Partida"), QRect(600, 120, 140, h));
    EditQBCPROD = valor(comb, "EditQBCPROD", QStringLiteral("BC CIDE"), QRect(10, 175, 150, h));
    EditVALIQPROD = valor(comb, "EditVALIQPROD", QStringLiteral("Alíquota CIDE"), QRect(170, 175, 130, h));
    EditVCIDE = valor(comb, "EditVCIDE", QStringLiteral("Valor CIDE"), QRect(310, 175, 130, h));
}

// The dates' format, the boxes' keys and exits, the lists' changes, the buttons.
void TFormProdutos2::ligaEventos()
{
    for (QDateEdit *d : {dtpFabricacao, dtpValidade, dtpIniCatalogo, dtpFimCatalogo}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate());
    }
    LigaTecla(EditNCM, &TQVPadrao::PadraoNumeroKeyPress);
    LigaTecla(EditCEST, &TQVPadrao::PadraoNumeroKeyPress);
    // a GTIN box takes the word "SEM GTIN" from the program only: typed, it takes
    // digits alone
    for (QLineEdit *e : {EditCEAN, EditCEANTRIB})
        LigaTecla(e, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });
    // Wraps an exit handler so that it runs guarded and not while the screen closes. The handler
    // is captured by copy because it is called long after this method has returned.
    auto saida = [this](QLineEdit *e, std::function<void(QObject *)> f) {
        LigaSaida(e, [this, f](QObject *s) {
            if (!m_fechando)
                Protegido([f, s] { f(s); });
        });
    };
    // These boxes share one handler that tidies the text; it does more for the code and the
    // barcode alone.
    for (QLineEdit *e : {EditCPROD, EditXPROD, EditCBARRA, EditCBARRATRIB, EditCODIF, EditINFADPROD})
        saida(e, [this](QObject *s) { EditCPRODExit(s); });
    for (QLineEdit *e : {EditCEAN, EditCEANTRIB})
        saida(e, [this](QObject *s) { EditCEANExit(s); });
    saida(EditNCM, [this](QObject *) { EditNCMExit(); });
    saida(EditCEST, [this](QObject *) { EditCESTExit(); });
    // Leaving the CFOP box converts the pair of CFOP and CST, while the change signal below just
    // refreshes the description. Converting on change would alter the choice while the operator
    // moves through the list.
    TelasCadastro::AoSair(ComboBoxCFOP, [this] {
        if (!m_fechando)
            Protegido([this] { ComboBoxCFOPExit(); });
    });
    connect(ComboBoxCFOP, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { ComboBoxCFOPChange(); }); });
    connect(ComboBoxANP, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { descricaoANP(); }); });
    connect(CheckBoxBALANCA, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxBALANCAChange(); }); });
    connect(btnConsultaNCM, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaNCMClick(); }); });
    connect(btnConsultaCest, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaCestClick(); }); });
    connect(btnConsultaCBENEF, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaCBENEFClick(); }); });
    connect(btnConsultaANP, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaANPClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
}

// The boxes bounded by their columns and the lists filled.
void TFormProdutos2::preencheListas()
{
    // One guard holds all the steps: if a query throws, the lists after it stay unfilled.
    Protegido([this] {
        KitTela::LimitaPelasColunas(
            QStringLiteral("PRODUTOS"),
            {{EditCPROD, "CPROD"}, {EditXPROD, "XPROD"}, {EditINFADPROD, "INFADPROD"}, {EditUCom, "UCOM"},
             {EditUTRIB, "UTRIB"}, {EditCEAN, "CEAN"}, {EditCEANTRIB, "CEANTRIB"}, {EditCBARRA, "CBARRA"},
             {EditCBARRATRIB, "CBARRATRIB"}, {EditCODIF, "CODIF"}, {EditLote, "LOTE"}});
        TProduto p;
        TelasCadastro::preencheCombo(ComboBoxORIGEM, TProduto::ListaOrigens());
        TelasCadastro::preencheCombo(ComboBoxGRUPO, p.ListaGrupos(false));
        TelasCadastro::preencheCombo(ComboBoxFORNECEDOR, p.ListaFornecedores(false));
        TelasCadastro::preencheCombo(ComboBoxCFOP, p.ListaCFOPs());
        // The starting CFOP. If the list does not have it, findText gives -1 and nothing is
        // selected.
        ComboBoxCFOP->setCurrentIndex(ComboBoxCFOP->findText(QStringLiteral("5102")));
        codigos(ComboBoxCstICMS, TProduto::ListaCSTICMS());
        ComboBoxCBENEF->addItems(p.ListaCBENEF());
        codigos(ComboBoxCstIPI, TProduto::ListaCSTIPI());
        codigos(ComboBoxCstPIS, TProduto::ListaCSTPIS());
        codigos(ComboBoxCstCOFINS, TProduto::ListaCSTCOFINS());
        TelasCadastro::preencheCombo(ComboBoxANP, p.ListaANP());
        for (const auto &[uf, codigo] : p.ListaUFs())
            ComboBoxUFCONS->addItem(uf, codigo);
        ComboBoxUFCONS->setCurrentIndex(ComboBoxUFCONS->findText(UFPadrao()));
    });
}

QString TFormProdutos2::CodigoDigitado() const
{
    // The text in the box, after any code generated on leaving it. The product list reads it after
    // exec() and hands it back as the linked code.
    return EditCPROD->text();
}

// Fills the screen from an invoice item, to create a product linked to it. It must run before the
// screen is shown and after the action is set; FormShow leaves the boxes of a new linked product
// as they are. Some values are not taken from the item: the price comes from the configured
// margin, and stock and minimum start at zero.
void TFormProdutos2::PreencheItemXML(const TItemXML &item)
{
    const bool simples = Config && Config->CRT_Emissor() == 1;
    EditXPROD->setText(item.XPROD);
    EditINFADPROD->setText(item.INFADPROD);
    EditUCom->setText(item.UCOM);
    poeValor(EditCUSTO, item.CUSTO);
    poeValor(EditLUCRO, Config ? Config->MargemLucro() : Currency());
    // Works out the sale price from the cost and margin just set, as if the margin had been typed.
    EditCUSTOExit(EditLUCRO);
    // The stock of a linked product starts at zero and cannot be typed here.
    EditESTOQUE->setEnabled(false);
    poeValor(EditESTOQUE, Currency());
    poeValor(EditMINIMO, Currency());
    EditNCM->setText(item.NCM);
    EditCEST->setText(item.CEST);
    TQVBase::SelecionaIDCombo(ComboBoxORIGEM, 0);
    EditCEAN->setText(item.CEAN);
    EditCBARRA->setText(item.CBARRA);
    EditUTRIB->setText(item.UTRIB);
    EditCEANTRIB->setText(item.CEANTRIB);
    EditCBARRATRIB->setText(item.CBARRATRIB);
    TQVBase::SelecionaIDCombo(ComboBoxGRUPO, 1);
    poeValor(EditQTRIB, Currency(1));
    TQVBase::SelecionaIDCombo(ComboBoxFORNECEDOR, item.ID_FORNECEDOR);
    // a supplier's CFOP of the same kind (ending in 1) is sold as 5102
    int cfop = item.CFOP.toInt();
    // The size test protects at(3), the fourth digit. "1101" ends in 1 and becomes 5102, whereas
    // "5405" goes on unchanged to the conversion below.
    if (item.CFOP.size() >= 4 && item.CFOP.at(3) == QLatin1Char('1'))
        cfop = 5102;
    int cfopSaida = 0, cstSaida = 0;
    // Writes the CFOP and CST to be used for sales into the last two arguments. A CFOP the combo
    // does not list leaves it without a selection.
    TQVBase::ConverteCFOPCST(cfop, item.ICMS_CST, 1, 1, 65, cfopSaida, cstSaida);
    ComboBoxCFOP->setCurrentIndex(ComboBoxCFOP->findText(QString::number(cfopSaida)));
    TQVBase::SelecionaIDCombo(ComboBoxCstICMS, cstSaida);
    poeValor(EditICMS_PORCENT, item.ICMS_PORCENT);
    poeValor(EditICMS_PRED, item.ICMS_PRED);
    poeValor(EditPIS_COFINS_PRED, Currency());
    // Under CRT 1 the item's CBENEF is ignored and the blank entry is looked for instead.
    ComboBoxCBENEF->setCurrentIndex(simples ? ComboBoxCBENEF->findText(QString()) : ComboBoxCBENEF->findText(item.CBENEF));
    poeValor(EditIPI_PORCENT, Currency());
    TQVBase::SelecionaIDCombo(ComboBoxCstPIS, item.PIS_CST);
    poeValor(EditPIS_PORCENT, item.PIS_PORCENT);
    TQVBase::SelecionaIDCombo(ComboBoxCstCOFINS, item.COFINS_CST);
    poeValor(EditCOFINS_PORCENT, item.COFINS_PORCENT);
    TQVBase::SelecionaIDCombo(ComboBoxANP, item.CPRODANP);
    EditCODIF->setText(item.CODIF);
    ComboBoxUFCONS->setCurrentIndex(ComboBoxUFCONS->findText(item.UFCONS));
    poeValor(EditQTEMP, item.QTEMP);
    poeValor(EditPGLP, item.PGLP);
    poeValor(EditPGNN, item.PGNN);
    poeValor(EditPGNI, item.PGNI);
    poeValor(EditVPART, item.VPART);
    poeValor(EditQBCPROD, item.QBCPROD);
    poeValor(EditVALIQPROD, item.VALIQPROD);
    poeValor(EditVCIDE, item.VCIDE);
    poeValor(EditADREMICMSRET, item.ADREMICMSRET);
    for (QDateEdit *d : {dtpFabricacao, dtpValidade})
        d->setDate(QDate::currentDate());
    poeValor(EditVALOR_PROMO, Currency(), 2);
    // Has to stay below the copies from the item: for CRT 1 it replaces the item's PIS and COFINS
    // codes with 49 and sets the three rates to zero.
    if (simples) {
        for (QLineEdit *e : {EditICMS_PORCENT, EditPIS_PORCENT, EditCOFINS_PORCENT})
            poeValor(e, Currency());
        TQVBase::SelecionaIDCombo(ComboBoxCstPIS, 49);
        TQVBase::SelecionaIDCombo(ComboBoxCstCOFINS, 49);
    }
    // Setting texts does not fire the exits, so they are run by hand. With the code box blank,
    // this one asks GeraCodigo for a code.
    EditCPRODExit(EditCPROD);
    EditCUSTOExit(EditLUCRO);
    // If the NCM and CEST pair already has tax or fuel data stored, these two exits load it over
    // the values copied from the item, so the stored rule wins.
    EditNCMExit();
    EditCESTExit();
    ComboBoxCFOPExit();
    descricaoANP();
}

void TFormProdutos2::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    // Loading again on a later show would throw away what was typed.
    if (!m_mostrado) {
        m_mostrado = true;
        Protegido([this] { FormShow(); });
        EditCPROD->setFocus();
    }
}

// Fills the boxes according to the action: defaults for a new product, the stored record for
// editing or cloning. A new linked product was filled by PreencheItemXML and gets its title alone.
void TFormProdutos2::FormShow()
{
    setWindowTitle(emissor() + QStringLiteral(" - Criando Produto Vinculado..."));
    if (m_acao == acNovo && !m_vinculo) {
        setWindowTitle(emissor() + QStringLiteral(" - Criando Produto..."));
        poeValor(EditCUSTO, Currency());
        poeValor(EditLUCRO, Config ? Config->MargemLucro() : Currency());
        poeValor(EditVENDA, Currency());
        EditUCom->setText(QStringLiteral("UND"));
        poeValor(EditESTOQUE, Currency());
        poeValor(EditMINIMO, Currency());
        EditNCM->setText(QStringLiteral("00000000"));
        // Run before the rates are set to zero further down, so that those zeros win over rates a
        // rule for this NCM might bring.
        EditNCMExit();
        EditCEAN->setText(SemGtin);
        poeValor(EditQTRIB, Currency(1));
        EditUTRIB->setText(QStringLiteral("UND"));
        EditCEANTRIB->setText(SemGtin);
        TQVBase::SelecionaIDCombo(ComboBoxGRUPO, 1);
        TQVBase::SelecionaIDCombo(ComboBoxFORNECEDOR, 1);
        for (QLineEdit *e : {EditICMS_PORCENT, EditIPI_PORCENT, EditPIS_PORCENT, EditCOFINS_PORCENT, EditICMS_PRED,
                             EditPIS_COFINS_PRED, EditADREMICMSRET, EditQTEMP, EditPGLP, EditPGNN, EditPGNI, EditVPART,
                             EditQBCPROD, EditVALIQPROD, EditVCIDE})
            poeValor(e, Currency());
        // Simples Nacional companies declare ICMS by CSOSN (103: exempt within
        // the Simples), the others by CST (00: taxed in full).
        TQVBase::SelecionaIDCombo(ComboBoxCstICMS, RegimeSimples(Config ? Config->CRT_Emissor() : 0) ? 103 : 0);
        for (QDateEdit *d : {dtpFabricacao, dtpValidade, dtpIniCatalogo, dtpFimCatalogo})
            d->setDate(QDate::currentDate());
        poeValor(EditVALOR_PROMO, Currency(), 2);
    } else if (m_acao == acClonar || m_acao == acEditar) {
        TProduto p;
        p.setID(m_idProduto);
        p.Carrega();
        if (m_acao == acClonar) {
            // From here on the clone is a new product: the code check, the barcode check and the
            // save see acNovo. The old code is cleared so that another is typed or generated.
            m_acao = acNovo;
            setWindowTitle(emissor() + QStringLiteral(" - Clonando Produto..."));
            EditCPROD->clear();
        } else {
            setWindowTitle(emissor() + QStringLiteral(" - Editando Produto..."));
            EditCPROD->setText(p.CPROD());
        }
        EditXPROD->setText(p.XPROD());
        EditINFADPROD->setText(p.INFADPROD());
        // Cost, margin and price are shown as stored. Nothing is recalculated until one of the
        // boxes is left, so a price that does not match its margin survives opening the screen.
        poeValor(EditCUSTO, p.CUSTO());
        poeValor(EditLUCRO, p.LUCRO());
        poeValor(EditVENDA, p.VENDA());
        EditUCom->setText(p.UCOM());
        poeValor(EditESTOQUE, p.ESTOQUE());
        poeValor(EditMINIMO, p.MINIMO());
        EditNCM->setText(p.NCM());
        // The tax and fuel tabs are not filled from p but through this exit and the CEST one. This
        // first call sees the CEST box before it is filled; the second sees the full pair, so its
        // data is what remains.
        EditNCMExit();
        EditCEST->setText(p.CEST());
        EditCESTExit();
        TQVBase::SelecionaIDCombo(ComboBoxORIGEM, p.ORIGEM());
        EditCEAN->setText(p.CEAN());
        EditCBARRA->setText(p.CBARRA());
        TQVBase::SelecionaIDCombo(ComboBoxGRUPO, p.ID_GRUPO());
        poeValor(EditQTRIB, p.QTRIB());
        EditUTRIB->setText(p.UTRIB());
        EditCEANTRIB->setText(p.CEANTRIB());
        EditCBARRATRIB->setText(p.CBARRATRIB());
        TQVBase::SelecionaIDCombo(ComboBoxFORNECEDOR, p.ID_FORNECEDOR());
        {
            // Ticking the box would otherwise run CheckBoxBALANCAChange, which rewrites the
            // product code as a plain number.
            const QSignalBlocker b(CheckBoxBALANCA);
            CheckBoxBALANCA->setChecked(p.BALANCA());
        }
        EditLote->setText(p.LOTE());
        // QDateEdit cannot show an invalid date, so a date the record lacks appears as today.
        auto data = [](QDateEdit *d, const QDate &v) { d->setDate(v.isValid() ? v : QDate::currentDate()); };
        data(dtpFabricacao, p.FABRICA());
        data(dtpValidade, p.VALIDADE());
        CheckBoxCatalogo->setChecked(p.CATALOGO());
        data(dtpIniCatalogo, p.CATALOGO_INI());
        data(dtpFimCatalogo, p.CATALOGO_FIM());
        poeValor(EditVALOR_PROMO, p.VALOR_PROMO(), 2);
        // These two permissions apply to existing products; a new or cloned one can be given its
        // stock and price freely.
        if (m_acao == acEditar) {
            EditESTOQUE->setEnabled(TUsuarios().TemPermissao(TUsuarios::ALTERA_ESTOQUE, 0));
            EditVENDA->setEnabled(TUsuarios().TemPermissao(TUsuarios::ALTERA_VALOR_VENDA, 0));
        }
    }
    // Called by hand because the change signal stays silent when the CFOP selected is the one
    // already showing.
    ComboBoxCFOPChange();
}

// Returns the operator to the code box, painted as wrong and with the text as typed. EditCPRODExit
// stops after it, so no code is generated in place of the refused one.
bool TFormProdutos2::codigoRecusado(const QString &aviso)
{
    EditCPROD->setFocus();
    PintaFundo(EditCPROD, CorInvalido());
    TQVBase::Aviso(aviso);
    return true;
}

// The shared exit of the text boxes: it cleans the text and removes the wrong colour. For the
// product code it also checks, moves and generates; for the barcode it passes a good EAN-13 on to
// related boxes.
void TFormProdutos2::EditCPRODExit(QObject *sender)
{
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (!e)
        return;
    e->setText(TQVBase::LimpaTexto(e->text(), false));
    PintaFundo(e);
    if (e == EditCPROD) {
        QString codigo = EditCPROD->text();
        // With this setting on, any code of 4 characters needs the scale box ticked.
        // CheckBoxBALANCAChange keeps to the same rule by padding codes.
        if (Config && Config->Reservar4DigitosBalanca() && codigo.size() == 4 && !CheckBoxBALANCA->isChecked()) {
            codigoRecusado(QStringLiteral("Os códigos de 4 digitos são reservados apenas para balança!"));
            return;
        }
        // An EAN-13 typed or scanned as the code is moved to the four barcode and GTIN boxes,
        // replacing what they held, and the product gets a code of its own below.
        if (TQVBase::ValidaEAN13(codigo)) {
            for (QLineEdit *b : {EditCBARRA, EditCEAN, EditCEANTRIB, EditCBARRATRIB})
                b->setText(codigo);
            EditCPROD->clear();
            codigo.clear();
        }
        TProduto p;
        // The action and id go along because an edited product already has its own code in the
        // table.
        if (p.ValorJaExiste(QStringLiteral("PRODUTOS"), QStringLiteral("CPROD"), m_acao, m_idProduto, codigo)) {
            codigoRecusado(QStringLiteral("Código de produto já cadastrado!"));
            return;
        }
        // Starts as the typed code, so that code stays if GeraCodigo leaves the result untouched.
        QString resultado = codigo;
        p.GeraCodigo(codigo, CheckBoxBALANCA->isChecked(), resultado);
        EditCPROD->setText(resultado);
    } else if (e == EditCBARRA) {
        const QString barra = EditCBARRA->text();
        // Passes the barcode on just to boxes that hold nothing of their own: GTINs still at "SEM
        // GTIN" and an empty taxable barcode. Values already typed are kept.
        if (TQVBase::ValidaEAN13(barra)) {
            if (EditCEAN->text() == SemGtin)
                EditCEAN->setText(barra);
            if (EditCEANTRIB->text() == SemGtin)
                EditCEANTRIB->setText(barra);
            if (EditCBARRATRIB->text().isEmpty())
                EditCBARRATRIB->setText(barra);
        }
    }
}

// Rewrites the code to suit the scale box: 12 becomes "0012" when ticked, and 1234 becomes "01234"
// when unticked, which keeps it out of the 4 digit codes. Leading zeros are dropped first, so
// unticking "0012" gives "12", and an empty code counts as 0.
void TFormProdutos2::CheckBoxBALANCAChange()
{
    const qlonglong n = TQVBase::SoNumeros(EditCPROD->text(), false).toLongLong();
    QString codigo = QString::number(n);
    if (CheckBoxBALANCA->isChecked())
        codigo = codigo.rightJustified(4, QLatin1Char('0'));
    else if (codigo.size() == 4)
        codigo.prepend(QLatin1Char('0'));
    EditCPROD->setText(codigo);
    // The new text goes through the usual checks, since it may now be the code of another product.
    EditCPRODExit(EditCPROD);
}

void TFormProdutos2::EditCEANExit(QObject *sender)
{
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (!e)
        return;
    // An empty GTIN box is not left empty: the marker goes back in, so later comparisons with it
    // work.
    if (e->text().trimmed().isEmpty())
        e->setText(SemGtin);
    else
        e->setText(e->text().trimmed());
    // The taxable GTIN follows the main one as long as it has none of its own.
    if (e == EditCEAN && EditCEANTRIB->text() == SemGtin)
        EditCEANTRIB->setText(EditCEAN->text());
    if (e == EditCEAN)
        barraDoGtin();
}

void TFormProdutos2::barraDoGtin()
{
    // The register finds a product by its code or its barcode: a GTIN typed with
    // no barcode becomes the barcode too, so it is found when scanned.
    const QString gtin = EditCEAN->text().trimmed();
    // A barcode already typed is kept, and the "SEM GTIN" marker is not copied. The save calls
    // this too, which covers a loaded product whose GTIN box was not left.
    if (EditCBARRA->text().trimmed().isEmpty() && !gtin.isEmpty() && gtin != SemGtin)
        EditCBARRA->setText(gtin);
}

// Cuts the two boxes to digits, at most 8 and 7, and writes the result back. Both are handled
// whichever was left, because the tax and fuel data are looked up by the pair.
void TFormProdutos2::normalizaNCMCEST(QString &ncm, QString &cest)
{
    ncm = TQVBase::SoNumeros(EditNCM->text(), true).left(8);
    cest = TQVBase::SoNumeros(EditCEST->text(), true).left(7);
    EditNCM->setText(ncm);
    EditCEST->setText(cest);
}

bool TFormProdutos2::codigoComLetra()
{
    // a letter typed stays as typed, painted as wrong (the save refuses it): no
    // code is made of the digits beside it
    bool letra = false;
    // Goes through both boxes without stopping at the first, so each wrong one gets painted.
    for (QLineEdit *e : {EditNCM, EditCEST})
        if (!NumeroLegivel(e->text(), TipoNumero::Digitos)) {
            PintaFundo(e, CorInvalido());
            letra = true;
        }
    return letra;
}

// Checks the NCM against the table, shows its description and loads the tax and fuel data of the
// pair. A letter in either box stops it before anything is changed.
void TFormProdutos2::EditNCMExit()
{
    if (codigoComLetra())
        return;
    QString ncm, cest;
    normalizaNCMCEST(ncm, cest);
    PintaFundo(EditNCM);
    LabelDescrNCM->clear();
    TProduto p;
    if (p.NCMValido(ncm)) {
        QString d;
        p.DescricaoNCM(ncm, d);
        LabelDescrNCM->setText(QStringLiteral("NCM: ") + d);
    } else {
        // An unknown NCM is marked and nothing more: the rule of the pair is still looked up
        // below.
        PintaFundo(EditNCM, CorInvalido());
    }
    PreencheTributacao(ncm, cest);
    PreencheCombustivel(ncm, cest);
}

// Does for the CEST what EditNCMExit does for the NCM, but without marking an unknown code.
void TFormProdutos2::EditCESTExit()
{
    if (codigoComLetra())
        return;
    QString ncm, cest;
    normalizaNCMCEST(ncm, cest);
    QString d;
    TProduto().DescricaoCEST(cest, d);
    LabelDescrCESTST->setText(QStringLiteral("CEST ST: ") + d);
    PreencheTributacao(ncm, cest);
    PreencheCombustivel(ncm, cest);
}

void TFormProdutos2::PreencheTributacao(const QString &ncm, const QString &cest)
{
    TProduto p;
    p.setNCM(ncm);
    p.setCEST(cest);
    // A pair without a stored rule leaves the boxes as they are, so values typed or copied from an
    // invoice item stay.
    if (!p.CarregaTributacao())
        return;
    // A stored CFOP the combo lacks clears the selection, as findText then gives -1. A changed
    // selection also refreshes the description through the change signal.
    ComboBoxCFOP->setCurrentIndex(ComboBoxCFOP->findText(p.CFOP()));
    TQVBase::SelecionaIDCombo(ComboBoxCstICMS, p.ICMS_CST());
    poeValor(EditICMS_PORCENT, p.ICMS_PORCENT());
    poeValor(EditICMS_PRED, p.ICMS_PRED());
    poeValor(EditPIS_COFINS_PRED, p.PIS_COFINS_PRED());
    ComboBoxCBENEF->setCurrentIndex(ComboBoxCBENEF->findText(p.CBENEF()));
    TQVBase::SelecionaIDCombo(ComboBoxCstIPI, p.IPI_CST());
    poeValor(EditIPI_PORCENT, p.IPI_PORCENT());
    TQVBase::SelecionaIDCombo(ComboBoxCstPIS, p.PIS_CST());
    poeValor(EditPIS_PORCENT, p.PIS_PORCENT());
    TQVBase::SelecionaIDCombo(ComboBoxCstCOFINS, p.COFINS_CST());
    poeValor(EditCOFINS_PORCENT, p.COFINS_PORCENT());
    poeValor(EditADREMICMSRET, p.ADREMICMSRET());
}

void TFormProdutos2::PreencheCombustivel(const QString &ncm, const QString &cest)
{
    TProduto p;
    p.setNCM(ncm);
    p.setCEST(cest);
    // As with the taxes, a pair without fuel data leaves the tab unchanged.
    if (!p.CarregaCombustivel())
        return;
    TQVBase::SelecionaIDCombo(ComboBoxANP, p.CPRODANP());
    // Called directly since selecting the ANP code already shown sends no change signal.
    descricaoANP();
    EditCODIF->setText(p.CODIF());
    ComboBoxUFCONS->setCurrentIndex(ComboBoxUFCONS->findText(p.UFCONS()));
    poeValor(EditQTEMP, p.QTEMP());
    poeValor(EditPGLP, p.PGLP());
    poeValor(EditPGNN, p.PGNN());
    poeValor(EditPGNI, p.PGNI());
    poeValor(EditVPART, p.VPART());
    poeValor(EditQBCPROD, p.QBCPROD());
    poeValor(EditVALIQPROD, p.VALIQPROD());
    poeValor(EditVCIDE, p.VCIDE());
}

void TFormProdutos2::descricaoANP()
{
    LabelDescrANP->clear();
    const int codigo = TQVBase::PegaIDCombo(ComboBoxANP);
    // No selection and the entries without a real code come out as 0 or less; the label then stays
    // empty.
    if (codigo <= 0)
        return;
    QString d;
    TProduto().DescricaoANP(codigo, d);
    // btnSalvarClick takes the ANP description from this label and strips exactly this prefix, so
    // the two must change together.
    LabelDescrANP->setText(QStringLiteral("ANP: ") + d);
}

void TFormProdutos2::ComboBoxCFOPChange()
{
    QString d;
    // Without a selection the text is empty, and the look-up runs with 0.
    TProduto().DescricaoCFOP(ComboBoxCFOP->currentText().toInt(), d);
    LabelDescrCFOP->setText(QStringLiteral("CFOP: ") + d);
}

void TFormProdutos2::ComboBoxCFOPExit()
{
    int cfop = 0, cst = 0;
    // The same conversion, with the same fixed arguments, as PreencheItemXML uses, so a CFOP
    // chosen by hand and one from an invoice item follow one rule. Both combos take the result.
    TQVBase::ConverteCFOPCST(ComboBoxCFOP->currentText().toInt(), TQVBase::PegaIDCombo(ComboBoxCstICMS), 1, 1, 65,
                             cfop, cst);
    ComboBoxCFOP->setCurrentIndex(ComboBoxCFOP->findText(QString::number(cfop)));
    TQVBase::SelecionaIDCombo(ComboBoxCstICMS, cst);
}

// The exit of the four-place boxes. It formats the number, then a change of cost or margin gives a
// new price and a change of price a new margin. Writing those boxes does not fire their exits, so
// the sums do not chase each other.
void TFormProdutos2::EditCUSTOExit(QObject *sender)
{
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (!e)
        return;
    // a text that is no number stays as typed (the save refuses it), and nothing
    // is worked out from it
    if (!valorLegivel(e)) {
        PintaFundo(e, CorInvalido());
        return;
    }
    PintaFundo(e);
    poeValor(e, leValor(e));
    // One unreadable box among the three would enter the sum as zero, so nothing is worked out
    // until all can be read.
    if (!valorLegivel(EditCUSTO) || !valorLegivel(EditLUCRO) || !valorLegivel(EditVENDA))
        return;
    const Currency c = leValor(EditCUSTO), m = leValor(EditLUCRO), p = leValor(EditVENDA);
    // With cost 10.00, a margin of 35.5 sets the price to 13.55; typing 15.00 as the price then
    // sets the margin to 50. The cost is not derived from the others.
    if (e == EditCUSTO || e == EditLUCRO)
        poeValor(EditVENDA, PrecoPorMargem(c, m));
    else if (e == EditVENDA)
        poeValor(EditLUCRO, MargemPorPreco(c, p));
}

namespace {

// Shows a look-up over the screen with a search text; false when closed without
// a choice. `valor` takes the choice (empty without one).
template <class Busca>
bool consulta(QWidget *dono, const QString &busca, QString &valor)
{
    Busca tela(dono);
    tela.setDono(dono);
    tela.setBusca(busca);
    tela.exec();
    // Read while tela still exists. The callers here go by this text, not by the returned bool.
    valor = tela.Resultado();
    return tela.result() == QDialog::Accepted;
}

} // namespace

void TFormProdutos2::btnConsultaNCMClick()
{
    QString r;
    // a zero NCM is none: the look-up opens on the whole list
    const QString ncm = TQVBase::SoNumerosInt(EditNCM->text()) == 0 ? QString() : EditNCM->text();
    consulta<TFormBuscaNCM>(this, ncm, r);
    // Closing without a choice keeps the NCM as it was. A choice goes through the exit, so its
    // description and the data of the pair are loaded.
    if (!r.isEmpty()) {
        EditNCM->setText(r);
        EditNCMExit();
    }
}

void TFormProdutos2::btnConsultaCestClick()
{
    QString r;
    // the codes of the product's NCM (a zero NCM is none: the whole list)
    const QString ncm = TQVBase::SoNumerosInt(EditNCM->text()) == 0 ? QString() : EditNCM->text();
    consulta<TFormBuscaCEST>(this, ncm, r);
    // Likewise, only a choice replaces the CEST, and its exit then loads the rule of the new pair.
    if (!r.isEmpty()) {
        EditCEST->setText(r);
        EditCESTExit();
    }
}

void TFormProdutos2::btnConsultaCBENEFClick()
{
    // the box takes the result as it is, also an empty one
    QString r;
    // The search text is the ICMS code chosen on the screen.
    consulta<TFormBuscaCBENEF>(this, ComboBoxCstICMS->currentText(), r);
    ComboBoxCBENEF->setCurrentIndex(ComboBoxCBENEF->findText(r));
}

void TFormProdutos2::btnConsultaANPClick()
{
    QString r;
    consulta<TFormBuscaANP>(this, ComboBoxANP->currentText(), r);
    // Unlike the NCM and CEST look-ups, an empty result is applied too: it deselects the ANP code,
    // or selects a blank entry, and descricaoANP then clears the label.
    ComboBoxANP->setCurrentIndex(ComboBoxANP->findText(r));
    descricaoANP();
}

bool TFormProdutos2::barraLivre()
{
    // The register finds a product by its barcode: one shared by two products
    // would ring either of them.
    // (a clone is a new product: the one it came from counts as another)
    const QString dono = TProduto().DonoCodigoBarras(EditCBARRA->text(), m_acao == acEditar ? m_idProduto : 0);
    // An empty answer means no other product holds the barcode; otherwise it is the text that
    // names the owner in the message.
    if (dono.isEmpty())
        return true;
    mostraCaixa(EditCBARRA);
    TQVBase::Aviso(QStringLiteral("O código de barras \"%1\" já é do produto %2!").arg(EditCBARRA->text().trimmed(), dono));
    return false;
}

// Checks, then saves. The order matters: readable numbers come first because the later checks read
// them, and the GTIN is copied to the barcode before descricaoENCMAceitos looks for another
// product with that barcode.
void TFormProdutos2::btnSalvarClick()
{
    if (!valoresLegiveis())
        return;
    barraDoGtin();
    // A price below zero would reach the register and stop the sale at finishing.
    for (auto [edit, nome] : {std::pair{EditVENDA, "valor de venda"}, std::pair{EditCUSTO, "custo"},
                              std::pair{EditVALOR_PROMO, "valor promocional"}}) {
        // The texts are known to be readable by now, so this sees the number really typed. Zero is
        // accepted; the first negative box is painted and gets the focus.
        if (leValor(edit) < Currency()) {
            PintaFundo(edit, CorInvalido());
            edit->setFocus();
            TQVBase::Aviso(QStringLiteral("O %1 não pode ser negativo!").arg(QLatin1String(nome)));
            return;
        }
    }
    if (!descricaoENCMAceitos())
        return;
    // A new TProduto filled from the boxes alone: what a box shows at this moment is what gets
    // passed on, whichever rule or item put it there.
    TProduto p;
    p.setAcao(m_acao);
    p.setID(m_idProduto);
    p.setCPROD(EditCPROD->text());
    p.setXPROD(EditXPROD->text());
    p.setINFADPROD(EditINFADPROD->text());
    p.setCUSTO(leValor(EditCUSTO));
    p.setLUCRO(leValor(EditLUCRO));
    p.setVENDA(leValor(EditVENDA));
    p.setESTOQUE(leValor(EditESTOQUE));
    p.setMINIMO(leValor(EditMINIMO));
    p.setQTRIB(leValor(EditQTRIB));
    p.setUCOM(EditUCom->text());
    p.setUTRIB(EditUTRIB->text());
    p.setCEAN(EditCEAN->text());
    p.setCEANTRIB(EditCEANTRIB->text());
    p.setCBARRA(EditCBARRA->text());
    p.setCBARRATRIB(EditCBARRATRIB->text());
    // Cut in the same way as normalizaNCMCEST does, so the save does not depend on the boxes
    // having been left first.
    p.setNCM(TQVBase::SoNumeros(EditNCM->text(), true).left(8));
    p.setCEST(TQVBase::SoNumeros(EditCEST->text(), true).left(7));
    p.setORIGEM(TQVBase::PegaIDCombo(ComboBoxORIGEM));
    p.setID_GRUPO(TQVBase::PegaIDCombo(ComboBoxGRUPO));
    p.setID_FORNECEDOR(TQVBase::PegaIDCombo(ComboBoxFORNECEDOR));
    p.setCFOP(ComboBoxCFOP->currentText());
    p.setICMS_CST(TQVBase::PegaIDCombo(ComboBoxCstICMS));
    p.setIPI_CST(TQVBase::PegaIDCombo(ComboBoxCstIPI));
    p.setPIS_CST(TQVBase::PegaIDCombo(ComboBoxCstPIS));
    p.setCOFINS_CST(TQVBase::PegaIDCombo(ComboBoxCstCOFINS));
    p.setICMS_PORCENT(leValor(EditICMS_PORCENT));
    p.setIPI_PORCENT(leValor(EditIPI_PORCENT));
    p.setPIS_PORCENT(leValor(EditPIS_PORCENT));
    p.setCOFINS_PORCENT(leValor(EditCOFINS_PORCENT));
    p.setICMS_PRED(leValor(EditICMS_PRED));
    p.setPIS_COFINS_PRED(leValor(EditPIS_COFINS_PRED));
    p.setADREMICMSRET(leValor(EditADREMICMSRET));
    p.setCBENEF(ComboBoxCBENEF->currentText());
    // A combo without a selection can give a negative id; the product then gets 0.
    p.setCPRODANP(qMax(0, TQVBase::PegaIDCombo(ComboBoxANP)));
    QString descAnp = LabelDescrANP->text();
    // "ANP: " is five characters long and belongs to the label, not to the description.
    if (descAnp.startsWith(QStringLiteral("ANP: ")))
        descAnp = descAnp.mid(5);
    p.setDESCANP(descAnp);
    p.setCODIF(EditCODIF->text());
    p.setUFCONS(ComboBoxUFCONS->currentText());
    p.setQTEMP(leValor(EditQTEMP));
    p.setPGLP(leValor(EditPGLP));
    p.setPGNN(leValor(EditPGNN));
    p.setPGNI(leValor(EditPGNI));
    p.setVPART(leValor(EditVPART));
    p.setQBCPROD(leValor(EditQBCPROD));
    p.setVALIQPROD(leValor(EditVALIQPROD));
    p.setVCIDE(leValor(EditVCIDE));
    p.setLOTE(EditLote->text());
    p.setFABRICA(dtpFabricacao->date());
    p.setVALIDADE(dtpValidade->date());
    p.setVALOR_PROMO(leValor(EditVALOR_PROMO));
    p.setBALANCA(CheckBoxBALANCA->isChecked());
    p.setCATALOGO(CheckBoxCatalogo->isChecked());
    p.setCATALOGO_INI(dtpIniCatalogo->date());
    p.setCATALOGO_FIM(dtpFimCatalogo->date());
    // If this throws, the lines below do not run: the screen stays open with its old id, and the
    // link is not reported as saved.
    p.Salva();
    // Gives the list the id of the product just saved, which for a new one is not the id the
    // screen was opened with.
    m_idProduto = p.ID();
    // Set nowhere else here, so a screen closed without saving does not report a link.
    m_vinculoSalvo = m_vinculo;
    accept();
}
