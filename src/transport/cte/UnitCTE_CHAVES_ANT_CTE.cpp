/*
 * Edits the list of earlier CT-e keys that one CT-e refers to, each paired with the client that
 * issued it. Control moves between two states: with no issuer the key field is empty and disabled,
 * and setID_Cliente, which every way of choosing or clearing a client goes through, opens it. A
 * key is checked when the field is left and again when it is added, and adiciona then stores it
 * through TCTE. The base class refreshes the grid after a stored row, and that refresh calls
 * atualizado, which drops the issuer, so the next key starts with a new choice.
 */
#include "transport/cte/UnitCTE_CHAVES_ANT_CTE.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "masterdata/libClientes.h"
#include "transport/cte/libCTE.h"
#include "platform/core/Literais.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using ::Literais::S;

} // namespace

TFormCTE_CHAVES_ANT_CTE::TFormCTE_CHAVES_ANT_CTE(QWidget *parent) : TFormCTEListaFilho(parent)
{
    setObjectName(S("FormCTE_CHAVES_ANT_CTE"));
    setWindowTitle(TituloCTE(" - Chaves de CTEs Anteriores"));
    resize(720, 440);
    EditIDCliente = edit("EditIDCliente", 10);
    EditIDCliente->setAlignment(Qt::AlignCenter);
    btnBuscaCliente = KitTela::BotaoSemFoco(this, S("btnBuscaCliente"), "...", "Busca Cliente");
    btnLimpaCliente = KitTela::BotaoSemFoco(this, S("btnLimpaCliente"), "X", "Limpa Cliente");
    LabelCliente = new QLabel(S("Cliente:"), this);
    LabelCliente->setObjectName(S("LabelCliente"));
    EditChave = edit("EditChave", 60);

    GroupBoxIDCliente = KitTela::Moldura(this, "ID Cliente", EditIDCliente, nullptr, "GroupBoxIDCliente");
    GroupBoxIDCliente->setMinimumWidth(110);
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(GroupBoxIDCliente);
    cliente->addWidget(btnBuscaCliente, 0, Qt::AlignBottom);
    cliente->addWidget(btnLimpaCliente, 0, Qt::AlignBottom);
    cliente->addWidget(LabelCliente, 1, Qt::AlignBottom);
    auto *chave = new QHBoxLayout;
    chave->addWidget(KitTela::Moldura(this, "Chave CTE Anterior", EditChave), 1);
    chave->addWidget(btnAdicionar, 0, Qt::AlignBottom);
    chave->addWidget(btnExcluir, 0, Qt::AlignBottom);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(cliente);
    raiz->addLayout(chave);
    raiz->addWidget(m_grade.grade, 1);
    const QList<QWidget *> ordem{EditIDCliente, EditChave, btnAdicionar, btnExcluir, m_grade.grade};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    AplicaPadroes();
    LigaTecla(EditIDCliente, [](QObject *, QChar t) { return TQVBase::FiltraTeclaNumero(t); });
    LigaSaida(EditIDCliente, [this](QObject *) {
        // (locking the box moves the focus out of it: that is no exit of the operator's)
        if (EditIDCliente->isEnabled() && !m_escolhendo)
            Protegido([this] { EditIDClienteEnter(); });
    });
    LigaSaida(EditChave, [this](QObject *) { Protegido([this] { saiDaChave(); }); });
    EditIDCliente->installEventFilter(this);
    GroupBoxIDCliente->installEventFilter(this);
    connect(btnBuscaCliente, &QToolButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(); }); });
    connect(btnLimpaCliente, &QToolButton::clicked, this, [this] { Protegido([this] { setID_Cliente(0); }); });
    // Starts in the "no issuer" state, so the key field is disabled until a client is chosen.
    setID_Cliente(0);
}

// Both handled events return true and go no further: the double-click only unlocks the id box, and
// Enter takes the typed id instead of reaching the dialog's own handling of that key.
bool TFormCTE_CHAVES_ANT_CTE::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == GroupBoxIDCliente && ev->type() == QEvent::MouseButtonDblClick) {
        EditIDCliente->setEnabled(true);
        EditIDCliente->setFocus();
        return true;
    }
    if (obj == EditIDCliente && ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Protegido([this] { EditIDClienteEnter(); });
            return true;
        }
    }
    return TFormCTEFilho::eventFilter(obj, ev);
}

void TFormCTE_CHAVES_ANT_CTE::setID_Cliente(int id)
{
    // Set while the fields change: disabling the id box takes the focus from it and fires its exit
    // handler, which would otherwise run EditIDClienteEnter in the middle of this method. The
    // destructor of `fim` drops the flag even when mostraCliente throws.
    m_escolhendo = true;
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_escolhendo};
    m_idCliente = id;
    if (id != 0) {
        EditIDCliente->setText(QString::number(id));
        mostraCliente();
        // Enabled before the id box is locked and before setFocus, because Qt gives no focus to a
        // disabled widget.
        EditChave->setEnabled(true);
        EditIDCliente->setEnabled(false);
        EditChave->setFocus();
    } else {
        EditIDCliente->clear();
        LabelCliente->setText(S("Cliente:"));
        EditChave->clear();
        PintaFundo(EditChave);
        EditChave->setEnabled(false);
        EditIDCliente->setEnabled(false);
    }
}

void TFormCTE_CHAVES_ANT_CTE::mostraCliente()
{
    LabelCliente->setText(S("Cliente: ") + (m_idCliente > 0 ? TCliente().Resumo(m_idCliente, true) : QString()));
}

// Text that is no number counts as 0, and setID_Cliente(0) empties the box, so the second test
// catches blank, "abc" and "0" alike and opens the client list. With "12" the box still reads "12"
// afterwards and no list opens. The result of the list is applied as it comes, so 0 leaves the
// form without an issuer.
void TFormCTE_CHAVES_ANT_CTE::EditIDClienteEnter()
{
    bool ok = false;
    int id = EditIDCliente->text().trimmed().toInt(&ok);
    if (!ok)
        id = 0;
    setID_Cliente(id);
    if (EditIDCliente->text().isEmpty())
        setID_Cliente(EscolheCliente(this));
}

void TFormCTE_CHAVES_ANT_CTE::btnBuscaClienteClick()
{
    const int id = EscolheCliente(this);
    // Unlike EditIDClienteEnter, a choice of 0 keeps the issuer already set.
    if (id > 0)
        setID_Cliente(id);
}

void TFormCTE_CHAVES_ANT_CTE::saiDaChave()
{
    // Writes the normalised key back first, so the operator sees the same text that is checked
    // here and stored by adiciona.
    EditChave->setText(ZIDeDFeUtil::CaracteresChave(EditChave->text()));
    const QString chave = EditChave->text();
    // An empty field passes without a message, so the operator can leave it untouched; this also
    // removes the mark of an earlier invalid key.
    if (chave.isEmpty() || TQVBase::ValidaChaveAcesso(chave, false)) {
        PintaFundo(EditChave);
        return;
    }
    PintaFundo(EditChave, CorInvalido());
    TQVBase::Aviso(S("Chave inválida!"));
}

// Returning false skips the refresh in btnAdicionarClick, so the issuer and the key stay on screen
// to be corrected. The key check has to stay here, since InserirChaveAnterior stores the text it
// is given.
bool TFormCTE_CHAVES_ANT_CTE::adiciona()
{
    const QString chave = ZIDeDFeUtil::CaracteresChave(EditChave->text());
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        PintaFundo(EditChave, CorInvalido());
        TQVBase::Aviso(S("Chave inválida!"));
        return false;
    }
    if (m_idCliente == 0) {
        TQVBase::Aviso(S("Escolha o emissor da CTE anterior!"));
        return false;
    }
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.ID_EMISSOR_CTE_ANT = m_idCliente;
    c.CHAVE = chave;
    c.InserirChaveAnterior();
    return true;
}

void TFormCTE_CHAVES_ANT_CTE::listar(TCTE &c, TMemDataset &dados) { c.ListarChavesAnteriores(dados); }

void TFormCTE_CHAVES_ANT_CTE::aplicaColunas() { colunas(m_grade, {{"RAZAO", "Emissor"}, {"CHAVE", "Chave"}}); }

// `id` is the row of the key list, not the CT-e, so the temporary TCTE needs no ID_CTE.
void TFormCTE_CHAVES_ANT_CTE::exclui(int id) { TCTE().ExcluirChaveAnterior(id); }
