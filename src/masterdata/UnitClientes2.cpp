/*
 * Adds birth date, credit limit and marital status to the shared people edit screen and moves them
 * between the boxes and a TCliente. carregaPessoa fills the boxes from the record and salvaPessoa
 * writes them back before saving. Both ways, TProduto::DataZero() stands for "no birth date".
 */
#include "masterdata/UnitClientes2.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/libClientes.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Currency.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

using TelasCadastro::noGrupo;

TFormClientes2::TFormClientes2(QWidget *parent)
    : TFormPessoas2(parent, {QStringLiteral(" - Cadastrando Novo Cliente..."), QStringLiteral(" - Alterando Cliente..."),
                             QStringLiteral("Cliente salvo com sucesso!"), "labelID", 9, 395})
{
    setObjectName(QStringLiteral("FormClientes2"));
    const int y = 340, h = 50;
    dtpNascimento = noGrupo<QDateEdit>(this, "dtpNascimento", QStringLiteral("Nascimento"), QRect(10, y, 150, h));
    dtpNascimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpNascimento->setCalendarPopup(true);
    // no date is the zero date, shown blank (a company has none; nobody is born today)
    dtpNascimento->setMinimumDate(TProduto::DataZero());
    // Qt shows this text only when the date equals the minimum, which is why the minimum is the
    // zero date. It has to be a space: an empty text turns the feature off.
    dtpNascimento->setSpecialValueText(QStringLiteral(" "));
    EditLimite = noGrupo<QLineEdit>(this, "EditLimite", QStringLiteral("Limite de Crédito"), QRect(170, y, 150, h));
    EditLimite->setAlignment(Qt::AlignRight);
    ComboBoxEstadoCivil =
        noGrupo<QComboBox>(this, "ComboBoxEstadoCivil", QStringLiteral("Estado Civil"), QRect(330, y, 200, h));
    ComboBoxEstadoCivil->setEditable(true);
    ComboBoxEstadoCivil->addItems({QStringLiteral("CASADO(A)"), QStringLiteral("UNIAO ESTAVEL"),
                                   QStringLiteral("SOLTEIRO(A)"), QStringLiteral("DIVORCIADO(A)"),
                                   QStringLiteral("VIUVO(A)")});
    // Filling an empty combo selects its first item; without this a new client would start as
    // CASADO(A).
    ComboBoxEstadoCivil->setCurrentIndex(-1);
    // these boxes sit between the e-mail and the notes
    setTabOrder(EditEmail, dtpNascimento);
    setTabOrder(dtpNascimento, EditLimite);
    setTabOrder(EditLimite, ComboBoxEstadoCivil);
    setTabOrder(ComboBoxEstadoCivil, MemoObs);
    LigaTecla(EditLimite, &TQVPadrao::PadraoValorKeyPress);
    // (the standard handler: it reaches no part of this screen, which may be
    // going away when the box loses the focus)
    LigaSaida(EditLimite, &TQVPadrao::PadraoValorExit);
    Prepara();
    Protegido([this] { KitTela::LimitaPelasColunas(QStringLiteral("CLIENTES"), {{ComboBoxEstadoCivil, "ESTADO_CIVIL"}}); });
    // Starting values for a new client; for an existing one carregaPessoa replaces them.
    dtpNascimento->setDate(TProduto::DataZero());
    EditLimite->setText(QStringLiteral("0,00"));
}

std::unique_ptr<TPessoa> TFormClientes2::novaPessoa() const
{
    return std::make_unique<TCliente>();
}

std::unique_ptr<TPessoa> TFormClientes2::carregaPessoa()
{
    auto c = std::make_unique<TCliente>();
    c->setID(m_id);
    c->Carrega();
    // QDateEdit ignores an invalid date and would keep the one it had, so a record without a birth
    // date is given the zero date explicitly.
    dtpNascimento->setDate(c->Nascimento().isValid() ? c->Nascimento() : TProduto::DataZero());
    EditLimite->setText(TQVBase::FormataValor(c->Limite(), 2, false));
    // Set as text, not by index, so a stored status that is not in the list still shows.
    ComboBoxEstadoCivil->setEditText(c->EstadoCivil());
    return c;
}

bool TFormClientes2::salvaPessoa(TPessoa &pessoa)
{
    // The cast holds because novaPessoa and carregaPessoa both build a TCliente; a change to
    // either must keep that.
    auto &c = static_cast<TCliente &>(pessoa);
    c.setNascimento(dtpNascimento->date());
    // a garbled limit is no limit of zero
    if (!ConfereNumeros({{EditLimite, QStringLiteral("Limite de Crédito")}}))
        return false;
    // Reached only after ConfereNumeros accepted the box; a refusal returns false before Salva, so
    // nothing is stored.
    c.setLimite(Currency::parse(EditLimite->text().trimmed()));
    c.setEstadoCivil(ComboBoxEstadoCivil->currentText());
    return c.Salva();
}

// For a company, the opening date takes the place of the birth date in the same box.
void TFormClientes2::aberturaEmpresa(const QDate &data)
{
    dtpNascimento->setDate(data);
}

void TFormClientes2::EditLimiteExit()
{
    PadraoValorExit(EditLimite);
}
