/*
 * Edits how an invoice's goods are carried: freight mode, carrier, vehicle, trailers and volumes.
 * Mode, carrier and vehicle form one record, which CarregarDados shows and Gravar writes back;
 * trailers and volumes are separate rows, inserted or deleted at once by their buttons and then
 * listed again. The freight mode decides whether the carrier boxes are usable, and the searches
 * among clients, suppliers and earlier carriers all fill them through mostraTransportadora. A
 * second form lists the earlier carriers and hands the chosen row back to the first.
 */
#include "fiscal/UnitNF_Transporte.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "fiscal/libFiscal.h"
#include "masterdata/UnitClientes.h"
#include "masterdata/UnitFornecedores.h"
#include "masterdata/libClientes.h"
#include "masterdata/libFornecedores.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// The columns of the carrier, vehicle and address texts hold 60 characters.
constexpr int Texto60 = 60;

// Builds "Rua A, 10, Centro" from its three parts. An empty part keeps its separators, so without
// a number the result is "Rua A, , Centro". The cut comes after joining, so a long address loses
// the end of the district first.
QString endereco(const QString &logradouro, const QString &numero, const QString &bairro)
{
    return (logradouro.trimmed() + S(", ") + numero.trimmed() + S(", ") + bairro.trimmed()).left(Texto60);
}

const QString DicaRNTC = QStringLiteral("Registro Nacional de Transportador de Carga (ANTT)");

} // namespace

TFormNF_Transporte::TFormNF_Transporte(QWidget *parent)
    : TFormGrupoNF(parent, S("FormNF_Transporte"), S("Frete / Transporte"))
{
    // The order matters. The boxes and lists must exist before ligaEventos connects them and
    // montaTela places them. The mode combo is filled before its signal is connected, because its
    // handler uses GroupBoxTranportadora, which only montaTela creates.
    QWidget *cnpj = criaTransportadora();
    criaVeiculos();
    criaVolumes();
    ligaEventos();
    montaTela(cnpj);
    // (within a laptop screen: the lists give up height first)
    KitTela::Dimensiona(this, QSize(820, 760));
    AplicaPadroes();
    EditQVOL->setText(S("1"));
    // Filling the combo came before the connection, so the handler is called once here to make the
    // carrier boxes match the mode selected at the start.
    ComboBoxMODFRETEChange();
}

// The mode and the carrier with its searches; the row of the document box.
QWidget *TFormNF_Transporte::criaTransportadora()
{
    // The service supplies both the modes and the one selected at the start.
    const TFiscal::TListaFiscal modos = TFiscal::ListaModFrete();
    ComboBoxMODFRETE = Lista("ComboBoxMODFRETE", modos.itens, modos.selecionado);

    // This call sets EditCNPJCPF and btnConsultaCNPJ and returns the widget that holds both, which
    // montaTela then places as a single field.
    QWidget *cnpj = CaixaDocumento(EditCNPJCPF, btnConsultaCNPJ, &TQVPadrao::PadraoDocKeyPress,
                                   [this] { btnConsultaCNPJClick(); });
    LigaSaida(EditCNPJCPF, &TQVPadrao::PadraoCNPJ_CPF_Exit);
    EditIE = CaixaTexto("EditIE", 14);
    // the registration takes digits, or the word "ISENTO" given by the program
    LigaTecla(EditIE, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });
    EditXNOME = CaixaTexto("EditXNOME", Texto60);
    EditXENDER = CaixaTexto("EditXENDER", Texto60);
    ComboBoxUFTransp = ListaUFs("ComboBoxUFTransp");
    // Empty until a state is known; ListaMunicipios then fills it with that state's
    // municipalities.
    ComboBoxMunicipio = Lista("ComboBoxMunicipio", {});

    btnConsultaAntigos = KitTela::Botao(this, S("btnConsultaAntigos"), S("Antigos"),
                                        [this] { Protegido([this] { btnConsultaAntigosClick(); }); });
    btnConsultaAntigos->setToolTip(S("Pesquisa Tranportadora já usadas para preencher dados da Transportadora"));
    btnConsultaClientes = KitTela::Botao(this, S("btnConsultaClientes"), S("Cliente"),
                                         [this] { Protegido([this] { btnConsultaClientesClick(); }); });
    btnConsultaClientes->setToolTip(S("Pesquisa Clientes para preencher dados da Transportadora"));
    btnConsultaFornecedores = KitTela::Botao(this, S("btnConsultaFornecedores"), S("Fornecedores"),
                                             [this] { Protegido([this] { btnConsultaFornecedoresClick(); }); });
    btnConsultaFornecedores->setToolTip(S("Pesquisa Fornecedores para preencher dados da Transportadora"));
    return cnpj;
}

// The vehicle and the trailers with their list.
void TFormNF_Transporte::criaVeiculos()
{
    EditPlacaVeic = CaixaTexto("EditPlacaVeic", 7);
    EditRNTC_Veic = CaixaTexto("EditRNTC_Veic", 20);
    EditRNTC_Veic->setToolTip(DicaRNTC);
    ComboBoxUFVeic = ListaUFs("ComboBoxUFVeic");

    EditPlacaReb = CaixaTexto("EditPlacaReb", 7);
    EditRNTC_Reb = CaixaTexto("EditRNTC_Reb", 20);
    EditRNTC_Reb->setToolTip(DicaRNTC);
    ComboBoxUFReboque = ListaUFs("ComboBoxUFReboque");
    // The list must be created before montaTela, which places its grid. RNTC and plate are shown
    // per trailer, apart from the vehicle's own boxes above.
    m_reboques = std::make_unique<TListaGrupoNF>(
        this, S("DBGridReb"),
        QList<TListaGrupoNF::Coluna>{{S("ID"), {}}, {S("UF"), S("UF"), 20}, {S("PLACA"), S("Placa"), 40},
                                     {S("RNTC"), S("RNTC"), 40}},
        40);
    btnAddReboque = KitTela::Botao(this, S("btnAddReboque"), S("Adicionar"),
                                   [this] { Protegido([this] { btnAddReboqueClick(); }); });
    btnExcluirReboque = KitTela::Botao(this, S("btnExcluirReboque"), S("Excluir"),
                                       [this] { Protegido([this] { btnExcluirReboqueClick(); }); });
}

// The volumes with their list.
void TFormNF_Transporte::criaVolumes()
{
    EditQVOL = CaixaTexto("EditQVOL", 10);
    // The key filter acts on typing; the number is still checked in btnAddVolClick before it is
    // stored.
    LigaTecla(EditQVOL, &TQVPadrao::PadraoNumeroKeyPress);
    EditQVOL->setToolTip(S("Quantidade do mesmo tipo de volume."));
    EditESP = CaixaTexto("EditESP", Texto60);
    EditESP->setToolTip(S("Especificar se é Sacos, Pacotes, Caixas, Etc."));
    EditMARCA = CaixaTexto("EditMARCA", Texto60);
    EditMARCA->setToolTip(S("Caso o volume possua alguma marca, colocar aqui."));
    EditNVOL = CaixaTexto("EditNVOL", Texto60);
    EditNVOL->setToolTip(S("Caso os volumes tenham alguma numeração, especificar aqui."));
    EditPESOB = CaixaValor("EditPESOB", 3);
    EditPESOB->setToolTip(S("Peso Bruto em Kilos"));
    EditPESOL = CaixaValor("EditPESOL", 3);
    EditPESOL->setToolTip(S("Peso Liquido em Kilos"));
    m_volumes = std::make_unique<TListaGrupoNF>(
        this, S("DBGridVolumes"),
        QList<TListaGrupoNF::Coluna>{{S("ID"), {}},
                                     {S("QVOL"), S("QTD"), 10},
                                     {S("ESP"), S("Espécie"), 20},
                                     {S("MARCA"), S("Marca"), 30},
                                     {S("NVOL"), S("Número"), 20},
                                     {S("PESOL"), S("Peso Liquido"), 10, 3},
                                     {S("PESOB"), S("Peso Bruto"), 10, 3}},
        40);
    btnAddVol = KitTela::Botao(this, S("btnAddVol"), S("Adicionar"), [this] { Protegido([this] { btnAddVolClick(); }); });
    btnExcluirVol = KitTela::Botao(this, S("btnExcluirVol"), S("Excluir"),
                                   [this] { Protegido([this] { btnExcluirVolClick(); }); });
}

void TFormNF_Transporte::ligaEventos()
{
    // currentIndexChanged also fires when the program selects a mode, so the carrier boxes follow
    // a loaded mode too.
    connect(ComboBoxMODFRETE, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { ComboBoxMODFRETEChange(); }); });
    // `activated` fires only when the user picks an entry. Code that sets the state itself must
    // therefore call ListaMunicipios on its own, as mostraTransportadora and btnConsultaCNPJClick
    // do.
    connect(ComboBoxUFTransp, &QComboBox::activated, this, [this] { Protegido([this] { ComboBoxUFTranspExit(); }); });
    // An emptied plate takes its state away.
    LigaSaida(EditPlacaVeic, [this](QObject *) {
        if (EditPlacaVeic->text().trimmed().isEmpty())
            ComboBoxUFVeic->setCurrentIndex(-1);
    });
    LigaSaida(EditPlacaReb, [this](QObject *) {
        if (EditPlacaReb->text().trimmed().isEmpty())
            ComboBoxUFReboque->setCurrentIndex(-1);
    });
}

// Mode; carrier with its searches; vehicle; trailers; volumes.
void TFormNF_Transporte::montaTela(QWidget *cnpj)
{
    auto *l = new QVBoxLayout(this);
    l->addWidget(Moldura(S("Modalidade do Frete"), ComboBoxMODFRETE));

    GroupBoxTranportadora = new QGroupBox(S("Transportadora"), this);
    GroupBoxTranportadora->setObjectName(S("GroupBoxTranportadora"));
    auto *gt = new QGridLayout(GroupBoxTranportadora);
    Campo(gt, 0, 0, S("CNPJ/CPF"), cnpj);
    Campo(gt, 0, 1, S("IE"), EditIE);
    Campo(gt, 0, 2, S("Razão / Nome"), EditXNOME);
    Campo(gt, 1, 0, S("UF"), ComboBoxUFTransp);
    Campo(gt, 1, 1, S("Município"), ComboBoxMunicipio);
    Campo(gt, 1, 2, S("Endereço"), EditXENDER);
    gt->setColumnStretch(0, 1);
    gt->setColumnStretch(1, 1);
    gt->setColumnStretch(2, 2);
    auto *buscas = new QVBoxLayout;
    buscas->addWidget(btnConsultaAntigos);
    buscas->addWidget(btnConsultaClientes);
    buscas->addWidget(btnConsultaFornecedores);
    buscas->addStretch();
    auto *linhaT = new QHBoxLayout;
    // Only the group box is stretched; the search buttons keep their width beside it.
    linhaT->addWidget(GroupBoxTranportadora, 1);
    linhaT->addLayout(buscas);
    l->addLayout(linhaT);

    auto *veiculo = new QGroupBox(S("Veículo"), this);
    auto *gv = new QGridLayout(veiculo);
    Campo(gv, 0, 0, S("Placa"), EditPlacaVeic);
    Campo(gv, 0, 1, S("RNTC"), EditRNTC_Veic);
    Campo(gv, 0, 2, S("UF"), ComboBoxUFVeic);
    l->addWidget(veiculo);

    auto *reboque = new QGroupBox(S("Reboque"), this);
    auto *gr = new QGridLayout(reboque);
    auto *er = new QGridLayout;
    Campo(er, 0, 0, S("Placa"), EditPlacaReb);
    Campo(er, 0, 1, S("RNTC"), EditRNTC_Reb);
    Campo(er, 0, 2, S("UF"), ComboBoxUFReboque);
    gr->addLayout(er, 0, 0);
    auto *br = new QVBoxLayout;
    br->addWidget(btnAddReboque);
    br->addWidget(btnExcluirReboque);
    gr->addLayout(br, 0, 1);
    // The grid lies below the entry boxes and the buttons and spans both columns.
    gr->addWidget(m_reboques->grade(), 1, 0, 1, 2);
    // Trailers and volumes get the same stretch factor, so they share the spare height of the
    // window.
    l->addWidget(reboque, 1);

    auto *volumes = new QGroupBox(S("Volumes"), this);
    auto *gvol = new QGridLayout(volumes);
    auto *ev = new QGridLayout;
    Campo(ev, 0, 0, S("Qtd"), EditQVOL);
    Campo(ev, 0, 1, S("Especificação"), EditESP);
    Campo(ev, 0, 2, S("Marca"), EditMARCA);
    Campo(ev, 1, 0, S("Numeração"), EditNVOL);
    Campo(ev, 1, 1, S("Peso Bruto"), EditPESOB);
    Campo(ev, 1, 2, S("Peso Liquido"), EditPESOL);
    gvol->addLayout(ev, 0, 0);
    auto *bv = new QVBoxLayout;
    bv->addWidget(btnAddVol);
    bv->addWidget(btnExcluirVol);
    bv->addStretch();
    gvol->addLayout(bv, 0, 1);
    gvol->addWidget(m_volumes->grade(), 1, 0, 1, 2);
    l->addWidget(volumes, 1);
}

void TFormNF_Transporte::Carregar()
{
    // The three loads do not depend on one another: each asks a fresh TFiscal for this note's
    // data.
    CarregarDados();
    CarregarReboques();
    CarregarVolumes();
}

void TFormNF_Transporte::CarregarDados()
{
    TFiscal f;
    f.ID_NF = ID_NF();
    const int linhas = f.CarregarTransporte();
    // Kept for Gravar, in case the combo has no entry for the stored mode.
    m_modoCarregado = f.MODFRETE;
    SelecionaCodigo(ComboBoxMODFRETE, f.MODFRETE);
    // Called directly because the signal is silent when the selected index does not change. It
    // must run before the carrier is shown, since it empties those boxes for modes from 3 up.
    ComboBoxMODFRETEChange();
    // A note without a stored transport record keeps the mode that TFiscal supplied and gets no
    // vehicle state.
    if (linhas == 0) {
        ComboBoxUFVeic->setCurrentIndex(-1);
        return;
    }
    mostraTransportadora(f.CNPJCPF(), f.IE(), f.UF, f.XMUN, f.XNOME, f.XENDER);
    SelecionaTexto(ComboBoxUFVeic, f.VEIC_UF);
    EditPlacaVeic->setText(f.VEIC_PLACA);
    EditRNTC_Veic->setText(f.VEIC_RNTC);
}

void TFormNF_Transporte::mostraTransportadora(const QString &cnpjcpf, const QString &ie, const QString &uf,
                                              const QString &municipio, const QString &nome, const QString &endereco)
{
    // Fills the carrier boxes for a loaded record and for every search that returns a whole person
    // or carrier.
    EditCNPJCPF->setText(TQVBase::FormataCNPJCPF(cnpjcpf));
    EditIE->setText(TQVBase::SoNumeros(ie, true));
    SelecionaTexto(ComboBoxUFTransp, uf);
    // The state has to be selected first, because the municipality list is built from the combo's
    // current text, and the municipality can only be selected once that list is filled.
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUFTransp->currentText());
    SelecionaTexto(ComboBoxMunicipio, municipio);
    // A municipality the state's list lacks is kept as it was stored.
    if (ComboBoxMunicipio->currentIndex() < 0 && !municipio.trimmed().isEmpty()) {
        // The added entry carries the code 0. Gravar stores the municipality by its text, so the
        // code is not used there.
        ComboBoxMunicipio->addItem(municipio.trimmed(), 0);
        ComboBoxMunicipio->setCurrentIndex(ComboBoxMunicipio->count() - 1);
    }
    // Names from other tables may be longer than the 60 characters this record holds, so they are
    // cut before they are shown.
    EditXNOME->setText(nome.left(Texto60));
    EditXENDER->setText(endereco.left(Texto60));
}

void TFormNF_Transporte::CarregarReboques()
{
    // Each reload queries the note again, so the list shows what is stored and not what the boxes
    // hold.
    m_reboques->recarrega([this](TMemDataset &d) {
        TFiscal f;
        f.ID_NF = ID_NF();
        f.ListarReboques(d);
    });
    btnExcluirReboque->setEnabled(m_reboques->quantidade() > 0);
}

void TFormNF_Transporte::CarregarVolumes()
{
    m_volumes->recarrega([this](TMemDataset &d) {
        TFiscal f;
        f.ID_NF = ID_NF();
        f.ListarVolumes(d);
    });
    btnExcluirVol->setEnabled(m_volumes->quantidade() > 0);
}

void TFormNF_Transporte::ComboBoxMODFRETEChange()
{
    // Contracted freight (0 to 2) has a carrier; own transport and no freight have none.
    const bool comTransportadora = Codigo(ComboBoxMODFRETE) < 3;
    // The casts give the braced list one element type; with group box and button pointers mixed,
    // the loop would not compile.
    for (QWidget *w : {static_cast<QWidget *>(GroupBoxTranportadora), static_cast<QWidget *>(btnConsultaAntigos),
                       static_cast<QWidget *>(btnConsultaClientes), static_cast<QWidget *>(btnConsultaFornecedores)})
        w->setEnabled(comTransportadora);
    // With mode 9 the test 9 < 3 fails and the carrier is emptied, so Gravar stores it blank.
    // Going back to a mode below 3 enables the boxes but does not bring the old texts back. With
    // no mode selected the code is below 0, so the carrier stays enabled. Vehicle, trailers and
    // volumes are not touched.
    if (!comTransportadora) {
        for (QLineEdit *e : {EditCNPJCPF, EditIE, EditXNOME, EditXENDER})
            e->clear();
        ComboBoxUFTransp->setCurrentIndex(-1);
        ComboBoxMunicipio->setCurrentIndex(-1);
    }
}

void TFormNF_Transporte::ComboBoxUFTranspExit()
{
    // Replaces the municipalities with those of the state just picked.
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUFTransp->currentText());
}

void TFormNF_Transporte::btnConsultaCNPJClick()
{
    TDadosEmpresa d;
    // A failed lookup leaves the boxes as they were. A successful one fills name, address, state
    // and municipality, but not the document or the registration.
    if (!ConsultaEmpresa(btnConsultaCNPJ, EditCNPJCPF->text(), d))
        return;
    EditXNOME->setText(d.Nome.left(Texto60));
    EditXENDER->setText(endereco(d.Logradouro, d.Numero, d.Bairro));
    // State, list, municipality: the same order as in mostraTransportadora, for the same reason.
    SelecionaTexto(ComboBoxUFTransp, d.UF);
    ListaMunicipios(ComboBoxMunicipio, ComboBoxUFTransp->currentText());
    SelecionaTexto(ComboBoxMunicipio, d.Municipio);
}

void TFormNF_Transporte::copiaPessoa(const TPessoa &p)
{
    // Takes the common base of clients and suppliers, so both searches share it. The CNPJ is used
    // first, and the CPF only when there is none.
    mostraTransportadora(p.CNPJ().isEmpty() ? p.CPF() : p.CNPJ(), p.IE(), p.UF(), p.Municipio(), p.Razao(),
                         endereco(p.Logradouro(), p.Numero(), p.Bairro()));
    // Setting the text does not count as leaving the box, so the exit handler is called by hand to
    // treat the document as if it had been typed.
    PadraoCNPJ_CPF_Exit(EditCNPJCPF);
}

void TFormNF_Transporte::btnConsultaClientesClick()
{
    TFormClientes tela(this);
    tela.setDono(this);
    // Opens the client form as a search. An ID of 0 or less afterwards means that nobody was
    // chosen, and the carrier boxes stay as they are.
    tela.setBusca(true);
    tela.exec();
    if (tela.ID_Cliente() <= 0)
        return;
    TCliente c;
    c.setID(tela.ID_Cliente());
    // The dialog gives back only the ID; the client's data are read here before they are copied.
    c.Carrega();
    copiaPessoa(c);
}

void TFormNF_Transporte::btnConsultaFornecedoresClick()
{
    TFormFornecedores tela(this);
    tela.setDono(this);
    // The same path as the client search, ending in copiaPessoa with a supplier.
    tela.setBusca(true);
    tela.exec();
    if (tela.ID_Fornecedor() <= 0)
        return;
    TFornecedor c;
    c.setID(tela.ID_Fornecedor());
    c.Carrega();
    copiaPessoa(c);
}

void TFormNF_Transporte::btnConsultaAntigosClick()
{
    TFormNF_ConsultaTransportadoras busca(this);
    busca.setDono(this);
    busca.exec();
    // A blank document is taken as no choice, so a closed search changes nothing.
    if (busca.CNPJCPF().trimmed().isEmpty())
        return;
    mostraTransportadora(busca.CNPJCPF(), busca.IE(), busca.UF(), busca.XMUN(), busca.XNOME(), busca.XENDER());
    // An earlier carrier comes with its vehicle, so this search also replaces state, plate and
    // RNTC, which the client and supplier searches leave alone.
    SelecionaTexto(ComboBoxUFVeic, busca.VEIC_UF());
    EditPlacaVeic->setText(busca.VEIC_PLACA());
    EditRNTC_Veic->setText(busca.VEIC_RNTC());
}

void TFormNF_Transporte::btnAddReboqueClick()
{
    // The plate is the only required entry; without it the click ends with no message.
    if (EditPlacaReb->text().trimmed().isEmpty())
        return;
    // The trailer uses the same TFiscal fields as the vehicle. A fresh object keeps the two apart,
    // and Gravar later fills its own from the vehicle boxes.
    TFiscal f;
    f.ID_NF = ID_NF();
    f.VEIC_UF = ComboBoxUFReboque->currentText();
    f.VEIC_PLACA = EditPlacaReb->text().trimmed();
    f.VEIC_RNTC = EditRNTC_Reb->text();
    f.InserirReboque();
    // Emptied for the next trailer. As this follows the insertion, an exception thrown by
    // InserirReboque would leave the typed data in place.
    ComboBoxUFReboque->setCurrentIndex(-1);
    EditPlacaReb->clear();
    EditRNTC_Reb->clear();
    CarregarReboques();
}

void TFormNF_Transporte::btnExcluirReboqueClick()
{
    // The row is found by the ID of the current line, and nothing is asked before it is deleted.
    const int id = m_reboques->idAtual();
    if (id <= 0)
        return;
    TFiscal f;
    f.ID = id;
    f.ExcluirReboque();
    CarregarReboques();
}

void TFormNF_Transporte::btnAddVolClick()
{
    if (EditESP->text().trimmed().isEmpty()) {
        TQVBase::Aviso(S("Digite uma especificação para o volume!"));
        EditESP->setFocus();
        return;
    }
    if (!ConfereNumeros({{EditQVOL, S("Qtd"), TipoNumero::Inteiro}}))
        return;
    TFiscal f;
    f.ID_NF = ID_NF();
    bool ok = false;
    // toInt fails above 2147483647: "9999999999" consists of digits only, yet it ends in the
    // warning below.
    f.QVOL = EditQVOL->text().trimmed().toInt(&ok);
    if (!ok || f.QVOL < 0) {
        TQVBase::Aviso(S("Quantidade do Volume inválido!"));
        EditQVOL->setFocus();
        return;
    }
    // A weight that cannot be read stops here, before the insertion, and all the boxes keep their
    // contents.
    if (!LeValor(EditPESOB, f.PESOB) || !LeValor(EditPESOL, f.PESOL))
        return;
    f.PESOB = TQVBase::Arredonda(4, f.PESOB);
    f.PESOL = TQVBase::Arredonda(4, f.PESOL);
    f.ESP = EditESP->text();
    f.MARCA = EditMARCA->text();
    f.NVOL = EditNVOL->text();
    f.InserirVolume();
    // Back to the state of a new form: one volume, no texts, zero weights.
    EditQVOL->setText(S("1"));
    for (QLineEdit *e : {EditESP, EditMARCA, EditNVOL})
        e->clear();
    MostraValor(EditPESOB, Currency(), 3);
    MostraValor(EditPESOL, Currency(), 3);
    CarregarVolumes();
}

void TFormNF_Transporte::btnExcluirVolClick()
{
    // Works as for the trailers: the ID of the current line, no question, then a fresh list.
    const int id = m_volumes->idAtual();
    if (id <= 0)
        return;
    TFiscal f;
    f.ID = id;
    f.ExcluirVolume();
    CarregarVolumes();
}

bool TFormNF_Transporte::Gravar()
{
    // Writes only the mode, carrier and vehicle; the trailers and volumes were stored when they
    // were added. It reports success in every case that returns, so it does not hold the form
    // open.
    TFiscal f;
    f.ID_NF = ID_NF();
    // Never -1: a stored mode the list lacks is stored again as it was.
    const int modo = Codigo(ComboBoxMODFRETE);
    // For example, if 7 is stored and the list has no such entry, the combo gives -1 and 7 is
    // written again.
    f.MODFRETE = modo >= 0 ? modo : m_modoCarregado;
    f.setCNPJCPF(EditCNPJCPF->text());
    f.setIE(EditIE->text());
    // The combos are stored by their text; one with nothing selected gives an empty string.
    f.UF = ComboBoxUFTransp->currentText();
    f.XMUN = ComboBoxMunicipio->currentText();
    f.XNOME = EditXNOME->text();
    f.XENDER = EditXENDER->text();
    f.VEIC_UF = ComboBoxUFVeic->currentText();
    f.VEIC_PLACA = EditPlacaVeic->text();
    f.VEIC_RNTC = EditRNTC_Veic->text();
    f.SalvarTransporte();
    return true;
}

// ---------------------------------------------------------------- earlier carriers

TFormNF_ConsultaTransportadoras::TFormNF_ConsultaTransportadoras(QWidget *parent)
    : TFormBuscaLista(parent,
                      {QString(), "DBGridDados",
                       [] {
                           // Shares of the grid's width less 40 pixels.
                           const int w = 780 - 40;
                           using C = TColunasGrade::Coluna;
                           // The widths multiply before they divide: 740 * 13 / 100 is 96, while
                           // 13 / 100 alone would be 0 in whole numbers.
                           const Qt::Alignment c = Qt::AlignCenter;
                           return QList<C>{{S("CNPJCPF"), S("Documento"), w * 13 / 100, c},
                                           {S("IE"), S("IE"), w * 11 / 100, c},
                                           {S("XNOME"), S("Nome"), w * 30 / 100},
                                           {S("UF"), S("UF"), w * 5 / 100, c},
                                           {S("XMUN"), S("Município"), w * 20 / 100, c},
                                           {S("VEIC_UF"), S("V.UF"), w * 5 / 100, c},
                                           {S("VEIC_PLACA"), S("PLACA"), w * 10 / 100, c},
                                           {S("VEIC_RNTC"), S("RNTC"), w * 7 / 100, c}};
                       }(),
                       {S("CNPJCPF"), S("XNOME")}, S("CNPJCPF"), 14})
{
    setObjectName(S("FormNF_ConsultaTransportadoras"));
    setWindowTitle(S("Busca de Transportadoras"));
    // The title changes only if the search box sits directly in a group box; otherwise the cast
    // gives null and the line is skipped.
    if (auto *g = qobject_cast<QGroupBox *>(EditBusca->parentWidget()))
        g->setTitle(S("Busca"));
    EditBusca->setToolTip(S("Busca por Razão, Nome ou CNPJ / CPF (apenas números)"));
    AplicaPadroes();
    // The rows are loaded while the form is being built, so the list is ready when it opens. No
    // note ID is set on this TFiscal, unlike in the trailer and volume lists.
    Protegido([this] { Carrega([](TMemDataset &d) { TFiscal().ListarTransportadoras(d); }); });
}

void TFormNF_ConsultaTransportadoras::accept()
{
    // Cleared first, so a second acceptance cannot append to the values of the first and shift
    // their positions.
    m_campos.clear();
    const QModelIndex i = DBGrid->currentIndex();
    // Without a current row m_campos stays empty and the dialog still closes. The values are
    // appended in the order of the names below, so a position stands for a column. XENDER is not
    // shown in the grid but is read from the buffer, so the query has to deliver it.
    if (i.isValid() && i.row() < BufDados.quantidade())
        for (const char *c : {"CNPJCPF", "IE", "XNOME", "UF", "XMUN", "XENDER", "VEIC_UF", "VEIC_PLACA", "VEIC_RNTC"})
            m_campos << BufDados.valor(i.row(), BufDados.indiceColuna(S(c))).asString().trimmed();
    // The base class closes the dialog, so the values are copied before this call.
    TFormBuscaLista::accept();
}
