/*
 * Edits one person's record. The derived form calls Prepara to wire the boxes, and the first show
 * loads the record when editing. Leaving a box runs its exit handler, which normalises the text,
 * repaints the background and may warn of a duplicate. Setting a text from code does not run these
 * handlers, so loading, the CNPJ look-up and the CEP search call the ones they need by hand. The
 * state must always be set before the city, because its handler refills the city list. Saving
 * copies the boxes into a TPessoa and hands it to the derived form.
 */
#include "masterdata/TelasPessoas2.h"
#include "app/KitTela.h"

#include "app/QVBase.h"
#include "app/UFPadrao.h"
#include "app/libConfig.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/libPessoas.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Currency.h"
#include "platform/core/ValidadorDocumento.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using TelasCadastro::noGrupo;

namespace {

QString emissor()
{
    return Config ? Config->FantasiaEmissor() : QString();
}

// Digits of a box; "0" counts as empty.
QString digitos(const QLineEdit *e)
{
    QString d = TQVBase::SoNumeros(e->text(), true);
    if (d == QLatin1String("0"))
        d.clear();
    return d;
}

} // namespace

// Closing with the focus in a box must not run its exit handler (checks and
// warnings) on a screen that is going away.
TFormPessoas2::~TFormPessoas2()
{
    // The flag has to be up before clearFocus, which fires the exit handler at once. The derived
    // part is already destroyed here, so a handler reaching novaPessoa would make a pure virtual
    // call.
    m_fechando = true;
    if (QWidget *w = focusWidget())
        w->clearFocus();
}

TFormPessoas2::TFormPessoas2(QWidget *parent, const Textos &textos)
    : TQVPadrao(parent), m_textos(textos)
{
    // The notes box is 110 high and 10 more separate it from the button row. A linhaMemo of 340
    // puts the button at 460 and makes the window 505 high.
    const int fim = m_textos.linhaMemo + 120;
    setFixedSize(780, fim + 45);

    const int h = 50;
    // The boxes are built in reading order, which is also the tab order.
    EditRazao = noGrupo<QLineEdit>(this, "EditRazao", QStringLiteral("Razão Social ou Nome Completo"), QRect(10, 10, 460, h));
    EditFantasia = noGrupo<QLineEdit>(this, "EditFantasia", QStringLiteral("Fantasia"), QRect(480, 10, 290, h));
    EditCNPJ = noGrupo<QLineEdit>(this, "EditCNPJ", QStringLiteral("CNPJ"), QRect(10, 65, 200, h));
    // Enter and Tab go on from the CNPJ to the CPF
    btnConsultaCNPJ = KitTela::BotaoSemFoco(EditCNPJ->parentWidget(), QStringLiteral("btnConsultaCNPJ"),
                                            QStringLiteral("..."), QStringLiteral("Consultar CNPJ"));
    EditCNPJ->parentWidget()->layout()->addWidget(btnConsultaCNPJ);
    // Puts the button to the right of the box instead of below it. The cast is unchecked, so
    // noGrupo has to give the group a box layout.
    static_cast<QBoxLayout *>(EditCNPJ->parentWidget()->layout())->setDirection(QBoxLayout::LeftToRight);
    EditCPF = noGrupo<QLineEdit>(this, "EditCPF", QStringLiteral("CPF"), QRect(220, 65, 160, h));
    EditIE = noGrupo<QLineEdit>(this, "EditIE", QStringLiteral("IE"), QRect(390, 65, 160, h));
    ComboBoxIndIEDest = noGrupo<QComboBox>(this, "ComboBoxIndIEDest", QStringLiteral("Tipo de Contribuinte ICMS"),
                                           QRect(560, 65, 210, h));
    EditCEP = noGrupo<QLineEdit>(this, "EditCEP", QStringLiteral("CEP"), QRect(10, 120, 120, h));
    ComboBoxUF = noGrupo<QComboBox>(this, "ComboBoxUF", QStringLiteral("UF"), QRect(140, 120, 80, h));
    ComboBoxMunicipio = noGrupo<QComboBox>(this, "ComboBoxMunicipio", QStringLiteral("Município"), QRect(230, 120, 300, h));
    LabelCodMun = noGrupo<QLabel>(this, "LabelCodMun", QStringLiteral("Código Municipio"), QRect(540, 120, 130, h));
    LabelCodMun->setText(QStringLiteral("0000000"));
    EditLogradouro = noGrupo<QLineEdit>(this, "EditLogradouro", QStringLiteral("Logradouro"), QRect(10, 175, 460, h));
    EditNumero = noGrupo<QLineEdit>(this, "EditNumero", QStringLiteral("Número"), QRect(480, 175, 100, h));
    EditBairro = noGrupo<QLineEdit>(this, "EditBairro", QStringLiteral("Bairro"), QRect(10, 230, 300, h));
    EditComplemento = noGrupo<QLineEdit>(this, "EditComplemento", QStringLiteral("Complemento"), QRect(320, 230, 260, h));
    EditFone1 = noGrupo<QLineEdit>(this, "EditFone1", QStringLiteral("Fone 1"), QRect(10, 285, 180, h));
    EditFone2 = noGrupo<QLineEdit>(this, "EditFone2", QStringLiteral("Fone 2"), QRect(200, 285, 180, h));
    EditEmail = noGrupo<QLineEdit>(this, "EditEmail", QStringLiteral("E-mail"), QRect(390, 285, 380, h));
    MemoObs = noGrupo<QPlainTextEdit>(this, "MemoObs", QStringLiteral("Observação"), QRect(10, m_textos.linhaMemo, 760, 110));
    // Tab moves on to the next control instead of typing a tab into the notes.
    MemoObs->setTabChangesFocus(true);
    labelID = new QLabel(QStringLiteral("ID 00000"), this);
    labelID->setObjectName(QString::fromLatin1(m_textos.nomeLabelID));
    labelID->setGeometry(10, fim + 5, 200, 28);
    btnSalvar = TelasCadastro::botao(this, "btnSalvar", QStringLiteral("&Salvar"), QRect(650, fim, 120, 36));
    for (QComboBox *c : {ComboBoxUF, ComboBoxMunicipio})
        c->setEditable(true);
}

void TFormPessoas2::Prepara()
{
    Protegido([this] {
        // The longest text of each box comes from the table's columns, so what fits on screen also
        // fits in the record. This needs novaPessoa, one reason why it is not done in the
        // constructor.
        KitTela::LimitaPelasColunas(novaPessoa()->NomeTabela(),
                                    {{EditRazao, "RAZAO"}, {EditFantasia, "FANTASIA"}, {EditIE, "IE"},
                                     {EditLogradouro, "LOGRADOURO"}, {EditNumero, "NUMERO"}, {EditBairro, "BAIRRO"},
                                     {EditComplemento, "COMPLEMENTO"}, {EditEmail, "EMAIL"}, {MemoObs, "OBS"},
                                     {ComboBoxUF, "UF"}, {ComboBoxMunicipio, "MUNICIPIO"}});
    });
    // The boxes stored as digits take their longest shown form: 99.999.999/9999-99,
    // 999.999.999-99 (or the 14 digits that move to the CNPJ), 99999-999 and
    // (99) 99999-9999.
    const std::pair<QLineEdit *, int> formatados[] = {
        {EditCNPJ, 18}, {EditCPF, 14}, {EditCEP, 9}, {EditFone1, 15}, {EditFone2, 15}};
    for (const auto &[caixa, maximo] : formatados)
        caixa->setMaxLength(maximo);
    LigaTecla(EditCNPJ, &TQVPadrao::PadraoDocKeyPress);
    for (QLineEdit *e : {EditCPF, EditCEP, EditFone1, EditFone2})
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
    // the registration takes digits, or the word "ISENTO" given by the program
    LigaTecla(EditIE, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });

    // Wraps an exit handler so that it is skipped while the form is closing and otherwise runs
    // inside Protegido.
    auto saida = [this](QLineEdit *e, void (TFormPessoas2::*h)()) {
        LigaSaida(e, [this, h](QObject *) {
            if (!m_fechando)
                Protegido([this, h] { (this->*h)(); });
        });
    };
    saida(EditCNPJ, &TFormPessoas2::EditCNPJExit);
    saida(EditCPF, &TFormPessoas2::EditCPFExit);
    saida(EditIE, &TFormPessoas2::EditIEExit);
    saida(EditRazao, &TFormPessoas2::EditRazaoExit);
    saida(EditFantasia, &TFormPessoas2::EditFantasiaExit);
    saida(EditCEP, &TFormPessoas2::EditCEPExit);
    saida(EditNumero, &TFormPessoas2::EditNumeroExit);
    saida(EditEmail, &TFormPessoas2::EditEmailExit);
    // These three share one handler, which finds out from the sender which box was left.
    for (QLineEdit *e : {EditLogradouro, EditBairro, EditComplemento})
        LigaSaida(e, [this](QObject *s) {
            if (!m_fechando)
                EditLogradouroExit(s);
        });
    LigaSaida(EditFone1, &TQVPadrao::PadraoFoneExit);
    LigaSaida(EditFone2, &TQVPadrao::PadraoFoneExit);
    TelasCadastro::AoSair(ComboBoxUF, [this] {
        if (!m_fechando)
            Protegido([this] { ComboBoxUFExit(); });
    });
    TelasCadastro::AoSair(ComboBoxMunicipio, [this] {
        if (!m_fechando)
            Protegido([this] { ComboBoxMunicipioExit(); });
    });
    TelasCadastro::AoSair(MemoObs, [this] {
        if (!m_fechando)
            MemoObsExit();
    });
    // textChanged also fires on setText, so the look-up button follows texts set by the program as
    // well as typed ones.
    connect(EditCNPJ, &QLineEdit::textChanged, this, &TFormPessoas2::EditCNPJChange);
    connect(btnConsultaCNPJ, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaCNPJClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });

    AplicaPadroes();

    // FormCreate
    setMaiusculas(EditEmail, false);
    btnConsultaCNPJ->setEnabled(false);
    Protegido([this] {
        TelasCadastro::preencheCombo(ComboBoxUF, TProduto().ListaUFs());
        ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(UFPadrao()));
        // Selecting the state from code is not an exit, so the city list of the default state is
        // filled by calling the handler.
        ComboBoxUFExit();
    });
    ComboBoxIndIEDest->addItem(QStringLiteral("1 - Contribuinte"), 1);
    ComboBoxIndIEDest->addItem(QStringLiteral("2 - Isento"), 2);
    ComboBoxIndIEDest->addItem(QStringLiteral("9 - Não Contribuinte"), 9);
    TQVBase::SelecionaIDCombo(ComboBoxIndIEDest, m_textos.indicadorInicial);
}

void TFormPessoas2::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    // Only the first show loads the record. Hiding and showing the form again would otherwise
    // write the stored values over what was typed. Waiting for the show also gives the caller time
    // to set the action after construction.
    if (!m_mostrado) {
        m_mostrado = true;
        Protegido([this] { FormShow(); });
    }
}

void TFormPessoas2::FormShow()
{
    if (m_acao == acEditar) {
        setWindowTitle(emissor() + m_textos.alterando);
        Carregar();
    } else {
        setWindowTitle(emissor() + m_textos.novo);
    }
    EditRazao->setFocus();
}

void TFormPessoas2::Carregar()
{
    // Pads to at least four digits and never cuts: 7 gives 0007 and 12345 stays 12345.
    labelID->setText(QStringLiteral("ID: ") + QString::number(m_id).rightJustified(4, QLatin1Char('0')));
    const std::unique_ptr<TPessoa> p = carregaPessoa();
    const TPessoa &c = *p;
    EditCNPJ->setText(c.CNPJ());
    // Called by hand to format the number and check it, as if the operator had just left the box.
    EditCNPJExit();
    EditCPF->setText(c.CPF());
    EditCPFExit();
    EditIE->setText(c.IE());
    EditRazao->setText(c.Razao());
    EditFantasia->setText(c.Fantasia());
    EditCEP->setText(TQVBase::FormataCEP(c.CEP()));
    EditLogradouro->setText(c.Logradouro());
    EditNumero->setText(c.Numero());
    EditBairro->setText(c.Bairro());
    EditComplemento->setText(c.Complemento());
    ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(c.UF()));
    // A stored state that is missing from the list is shown as free text, so that saving does not
    // lose it.
    if (ComboBoxUF->currentText() != c.UF())
        ComboBoxUF->setEditText(c.UF());
    // Has to come before the city is selected: it replaces the city list with that of the loaded
    // state.
    ComboBoxUFExit();
    const int m = ComboBoxMunicipio->findText(c.Municipio());
    ComboBoxMunicipio->setCurrentIndex(m);
    if (m < 0)
        ComboBoxMunicipio->setEditText(c.Municipio());
    ComboBoxMunicipioExit();
    EditFone1->setText(c.Fone1());
    EditFone2->setText(c.Fone2());
    EditEmail->setText(c.Email());
    MemoObs->setPlainText(c.Obs());
    // Set after the document handlers, since both of them reselect the indicator through
    // indicador. The stored choice must be the one that stays.
    TQVBase::SelecionaIDCombo(ComboBoxIndIEDest, c.IndIEDest());
    PadraoFoneExit(EditFone1);
    PadraoFoneExit(EditFone2);
}

// Selects the contributor type from the three document numbers and the state. It runs whenever a
// document box has been checked, so it can replace a choice made by hand.
void TFormPessoas2::indicador()
{
    TQVBase::SelecionaIndIEDest(ComboBoxIndIEDest, digitos(EditCNPJ), digitos(EditCPF), digitos(EditIE),
                                ComboBoxUF->currentText());
}

// Marks the box and warns, but blocks nothing. The ID and action go along so that the query knows
// which record is on screen. Callers reset the background first; doing it afterwards would wipe
// out the mark.
void TFormPessoas2::duplicado(QLineEdit *edit, const QString &coluna, const QString &valor, const QString &aviso)
{
    if (novaPessoa()->ValorJaExiste(coluna, valor, m_id, m_acao)) {
        PintaFundo(edit, CorInvalido());
        TQVBase::Aviso(aviso);
    }
}

void TFormPessoas2::EditCNPJExit()
{
    const QString doc = TQVBase::LimpaDocumento(EditCNPJ->text());
    PintaFundo(EditCNPJ);
    // Eleven characters are a CPF typed in the wrong box: they move over and the CPF handler takes
    // it from there. It sends back only 14 digits, so the two handlers cannot call each other
    // endlessly.
    if (doc.size() == 11) {
        EditCPF->setText(doc);
        EditCNPJ->clear();
        EditCPFExit();
        return;
    }
    // The bare characters go in first and are replaced by the punctuated form only when valid. An
    // invalid number stays plain and marked.
    EditCNPJ->setText(doc);
    if (TQVBase::ValidaCNPJCPF(doc, true))
        EditCNPJ->setText(TQVBase::FormataCNPJCPF(doc));
    else
        PintaFundo(EditCNPJ, CorInvalido());
    // Searches with the bare characters, not with the punctuated text that may now be in the box.
    duplicado(EditCNPJ, QStringLiteral("CNPJ"), doc.left(14), QStringLiteral("Já existe um CNPJ igual a este cadastrado!"));
    indicador();
}

void TFormPessoas2::EditCPFExit()
{
    if (!NumeroLegivel(EditCPF->text(), TipoNumero::Digitos)) {
        PintaFundo(EditCPF, CorInvalido()); // kept as typed; the save refuses it
        return;
    }
    const QString d = digitos(EditCPF);
    PintaFundo(EditCPF);
    // The reverse of the move in EditCNPJExit: 14 digits belong to a CNPJ, and that handler
    // finishes the check, so nothing more is done here.
    if (d.size() == 14) {
        EditCNPJ->setText(d);
        EditCPF->clear();
        EditCNPJExit();
        return;
    }
    EditCPF->setText(d);
    if (TQVBase::ValidaCNPJCPF(d, true))
        EditCPF->setText(TQVBase::FormataCNPJCPF(d));
    else
        PintaFundo(EditCPF, CorInvalido());
    // The search takes at most the 11 digits of a CPF, without punctuation.
    duplicado(EditCPF, QStringLiteral("CPF"), d.left(11), QStringLiteral("Já existe um CPF igual a este cadastrado!"));
    indicador();
}

void TFormPessoas2::EditIEExit()
{
    PintaFundo(EditIE);
    // Only digits are compared, so a registration holding just a word such as ISENTO gives an
    // empty value.
    duplicado(EditIE, QStringLiteral("IE"), digitos(EditIE).left(14),
              QStringLiteral("Já existe uma Inscrição Estadual igual a esta cadastrada!"));
    indicador();
}

void TFormPessoas2::EditRazaoExit()
{
    EditRazao->setText(TQVBase::LimpaTexto(EditRazao->text(), false));
    PintaFundo(EditRazao);
    duplicado(EditRazao, QStringLiteral("RAZAO"), EditRazao->text(),
              QStringLiteral("Já existe uma razão igual a esta cadastrada!"));
    // An empty trade name takes the cleaned legal name; one already filled in is never replaced.
    if (EditFantasia->text().isEmpty())
        EditFantasia->setText(EditRazao->text());
}

void TFormPessoas2::EditFantasiaExit()
{
    EditFantasia->setText(TQVBase::LimpaTexto(EditFantasia->text(), false));
    PintaFundo(EditFantasia);
    duplicado(EditFantasia, QStringLiteral("FANTASIA"), EditFantasia->text(),
              QStringLiteral("Já existe uma fantasia igual a esta cadastrada!"));
}

void TFormPessoas2::EditLogradouroExit(QObject *sender)
{
    // Anything but a line edit, a null sender included, is ignored.
    auto *e = qobject_cast<QLineEdit *>(sender);
    if (!e)
        return;
    e->setText(TQVBase::LimpaTexto(e->text(), false));
    PintaFundo(e);
}

void TFormPessoas2::EditNumeroExit()
{
    EditNumero->setText(TQVBase::LimpaTexto(EditNumero->text(), false));
    // An address without a number is stored as S/N rather than blank.
    if (EditNumero->text().isEmpty())
        EditNumero->setText(QStringLiteral("S/N"));
}

void TFormPessoas2::EditEmailExit()
{
    // Trims before checking, so that a stray space does not count against the address. An invalid
    // one is only marked, not cleared.
    EditEmail->setText(EditEmail->text().trimmed());
    PintaFundo(EditEmail);
    if (!TQVBase::ValidaEmail(EditEmail->text(), true))
        PintaFundo(EditEmail, CorInvalido());
}

void TFormPessoas2::EditCEPExit()
{
    if (!NumeroLegivel(EditCEP->text(), TipoNumero::Digitos)) {
        PintaFundo(EditCEP, CorInvalido()); // kept as typed; the save refuses it
        return;
    }
    PintaFundo(EditCEP);
    const int cep = TQVBase::SoNumerosInt(EditCEP->text());
    const std::unique_ptr<TPessoa> c = novaPessoa();
    QString uf, municipio;
    // Without a positive CEP no query runs and uf stays empty, so the early return below also
    // covers an empty box.
    if (cep > 0)
        c->UFPorCEP(cep, uf);
    // A CEP nobody used before tells nothing: what was typed stays.
    if (uf.trimmed().isEmpty()) {
        EditCEP->setText(TQVBase::FormataCEP(cep));
        return;
    }
    const int i = ComboBoxUF->findText(uf);
    // An index of -1 clears the selection, and the text is then written in by hand, so a state
    // outside the list is still shown.
    ComboBoxUF->setCurrentIndex(i);
    if (i < 0)
        ComboBoxUF->setEditText(uf);
    // Loads the cities of the state just found. Searching for the city before this would look
    // through the previous state's list.
    ComboBoxUFExit();
    c->MunicipioPorCEP(cep, municipio);
    if (municipio.trimmed().isEmpty()) {
        EditCEP->setText(TQVBase::FormataCEP(cep));
        return;
    }
    const int m = ComboBoxMunicipio->findText(municipio);
    ComboBoxMunicipio->setCurrentIndex(m);
    if (m < 0)
        ComboBoxMunicipio->setEditText(municipio);
    // Brings the code label in line with the new city, since the save takes the code from there.
    ComboBoxMunicipioExit();
    EditCEP->setText(TQVBase::FormataCEP(cep));
}

void TFormPessoas2::ComboBoxUFExit()
{
    // Refilling the combo replaces its contents, so the name is remembered first. It is selected
    // again if the new state has it and otherwise kept as free text.
    const QString typed = ComboBoxMunicipio->currentText();
    TelasCadastro::preencheCombo(ComboBoxMunicipio, TProduto().ListaMunicipios(ComboBoxUF->currentText()));
    const int m = ComboBoxMunicipio->findText(typed);
    ComboBoxMunicipio->setCurrentIndex(m);
    if (m < 0)
        ComboBoxMunicipio->setEditText(typed);
}

void TFormPessoas2::ComboBoxMunicipioExit()
{
    // A typed name that is not in the list has no code: the label shows zeros.
    const int i = ComboBoxMunicipio->findText(ComboBoxMunicipio->currentText());
    const int codigo = i >= 0 ? ComboBoxMunicipio->itemData(i).toInt() : 0;
    LabelCodMun->setText(QString::number(codigo).rightJustified(7, QLatin1Char('0')));
}

void TFormPessoas2::MemoObsExit()
{
    const QString t = MemoObs->toPlainText().trimmed();
    // Writes only when trimming changed something, because setPlainText resets the cursor and the
    // undo history.
    if (t != MemoObs->toPlainText())
        MemoObs->setPlainText(t);
}

void TFormPessoas2::EditCNPJChange()
{
    const QString d = ValidadorDocumento::caracteresDocumento(EditCNPJ->text());
    // The look-up is offered only for a complete CNPJ of 14 characters that passes the check; a
    // CPF or a half-typed number leaves it off.
    btnConsultaCNPJ->setEnabled(d.size() == 14 && TQVBase::ValidaCNPJCPF(d, false));
}

void TFormPessoas2::btnConsultaCNPJClick()
{
    // Off during the look-up, so that a second click cannot start another one.
    btnConsultaCNPJ->setEnabled(false);
    struct Reativa {
        TFormPessoas2 *f;
        // Runs on every way out, early return and exception included. It re-evaluates the text
        // instead of just enabling, so the button matches what the box then holds.
        ~Reativa() { f->EditCNPJChange(); }
    } reativa{this};
    // A failed look-up (told to the operator by the routine) overwrites nothing typed.
    TDadosEmpresa d;
    if (!TQVBase::ConsultaCNPJ(EditCNPJ->text(), d))
        return;
    // Copies a value only when the reply has one, so a blank field keeps what the operator typed.
    auto poe = [](QLineEdit *e, const QString &v) {
        if (!v.trimmed().isEmpty())
            e->setText(v.trimmed());
    };
    poe(EditRazao, d.Nome);
    poe(EditFantasia, d.Fantasia);
    poe(EditLogradouro, d.Logradouro);
    poe(EditNumero, d.Numero);
    poe(EditComplemento, d.Complemento);
    poe(EditBairro, d.Bairro);
    if (d.CEP > 0)
        EditCEP->setText(TQVBase::FormataCEP(d.CEP));
    if (!d.UF.isEmpty()) {
        const int i = ComboBoxUF->findText(d.UF);
        ComboBoxUF->setCurrentIndex(i);
        if (i < 0)
            ComboBoxUF->setEditText(d.UF);
        // The state's cities must be loaded before the city of the reply is searched for.
        ComboBoxUFExit();
    }
    if (!d.Municipio.isEmpty()) {
        // MatchFixedString ignores case, so a reply in capitals still finds a city listed in mixed
        // case. Selecting the list entry gives ComboBoxMunicipioExit a code to show.
        const int m = ComboBoxMunicipio->findText(d.Municipio, Qt::MatchFixedString);
        ComboBoxMunicipio->setCurrentIndex(m);
        if (m < 0)
            ComboBoxMunicipio->setEditText(d.Municipio);
        ComboBoxMunicipioExit();
    }
    poe(EditEmail, d.Email);
    if (!d.Telefone.trimmed().isEmpty()) {
        EditFone1->setText(d.Telefone.trimmed());
        // Called by hand so that the number gets the same treatment as a typed one.
        PadraoFoneExit(EditFone1);
    }
    if (!d.Telefone2.trimmed().isEmpty()) {
        EditFone2->setText(d.Telefone2.trimmed());
        PadraoFoneExit(EditFone2);
    }
    if (d.Abertura.isValid())
        aberturaEmpresa(d.Abertura.date());
    // Checks the name just filled in for duplicates and, if the trade name is still empty, copies
    // the name there. EditIEExit then reselects the contributor type for the new state.
    EditRazaoExit();
    EditIEExit();
}

void TFormPessoas2::btnSalvarClick()
{
    if (EditRazao->text().trimmed().isEmpty()) {
        TQVBase::Aviso(QStringLiteral(
            "Para emissão de NFe Modelo 55, é necessário o preencimento da Razão, CPF ou CNPJ e endereço completo, "
            "para outras finalidades é necessário preencher ao menos a Razão!"));
        return;
    }
    // Texts that were left as typed because they do not read as digits stop the save here, before
    // the conversions below turn them into numbers.
    if (!ConfereNumeros({{EditCPF, QStringLiteral("CPF"), TipoNumero::Digitos},
                         {EditCEP, QStringLiteral("CEP"), TipoNumero::Digitos},
                         {EditFone1, QStringLiteral("Fone 1"), TipoNumero::Digitos},
                         {EditFone2, QStringLiteral("Fone 2"), TipoNumero::Digitos}}))
        return;
    const std::unique_ptr<TPessoa> p = novaPessoa();
    TPessoa &c = *p;
    // Action and ID tell the data class whether to insert a record or change an existing one.
    c.setAcao(m_acao);
    c.setID(m_id);
    c.setCNPJ(EditCNPJ->text());
    c.setCPF(EditCPF->text());
    c.setIE(EditIE->text());
    // Turns the padded label back into a number: 0000355 gives 355, and the zeros of an unlisted
    // city give 0.
    c.setCodMunic(TQVBase::SoNumerosInt(LabelCodMun->text()));
    c.setRazao(EditRazao->text());
    c.setFantasia(EditFantasia->text());
    c.setIndIEDest(TQVBase::PegaIDCombo(ComboBoxIndIEDest));
    c.setCEP(TQVBase::SoNumerosInt(EditCEP->text()));
    c.setUF(ComboBoxUF->currentText());
    c.setMunicipio(ComboBoxMunicipio->currentText());
    c.setLogradouro(EditLogradouro->text());
    c.setNumero(EditNumero->text());
    c.setBairro(EditBairro->text());
    c.setComplemento(EditComplemento->text());
    c.setFone1(EditFone1->text());
    c.setFone2(EditFone2->text());
    c.setEmail(EditEmail->text());
    c.setObs(MemoObs->toPlainText());
    // When storing fails the form stays open with everything typed still in place.
    if (!salvaPessoa(c))
        return;
    // The record now exists: keeping its ID and switching to acEditar makes any later save change
    // it instead of adding a second one.
    m_id = c.ID();
    m_acao = acEditar;
    TQVBase::Aviso(m_textos.salvo);
    accept();
}
