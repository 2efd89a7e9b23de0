/*
 * Builds the controls common to the transport document editors and runs their life from opening to
 * closing, while the derived class supplies clona, novo and carrega. FormActivate settles which
 * row is worked on, then has it loaded. Changes in the boxes arrive at alterado, which clears
 * m_salvo unless a load is running, and closeEvent and reject read m_salvo and m_fechar to decide
 * whether to ask. Boxes passed to travado are unlocked by eventFilter and locked again by the
 * handler that takes their value. Clients live in m_partesTela and pass through defineParte
 * whether typed, searched or cleared.
 */
#include "transport/EditorTransporte.h"

#include "app/KitTela.h"
#include "app/CombosBanco.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "masterdata/libClientes.h"
#include "transport/UnitTransporte_Filhos.h"
#include "transport/cte/EmissaoCTeComum.h"
#include "platform/core/Literais.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
using ::Literais::S;
} // namespace

TFormEditorTransporte::TFormEditorTransporte(const char *sigla, QWidget *parent)
    : TQVPadrao(parent), m_sigla(S(sigla))
{
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - ") + m_sigla);
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });

    EditSerie = edit("EditSerie", 3);
    EditNCT = edit("EditNCT", 9);
    ComboBoxCFOP = combo("ComboBoxCFOP");
    EditNATOP = edit("EditNATOP", 60);
    ComboBoxUF_Ini = combo("ComboBoxUF_Ini");
    ComboBoxMunicipio_Ini = combo("ComboBoxMunicipio_Ini");
    ComboBoxUF_Fim = combo("ComboBoxUF_Fim");
    ComboBoxMunicipio_Fim = combo("ComboBoxMunicipio_Fim");
    EditVTPREST = edit("EditVTPREST", 10);
    EditVREC = edit("EditVREC", 10);
    for (QLineEdit *e : {EditVTPREST, EditVREC})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// ---------------------------------------------------------------- controls

QLineEdit *TFormEditorTransporte::edit(const char *nome, int tamanho, const char *dica)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(S(nome));
    e->setMaxLength(tamanho);
    if (*dica)
        e->setToolTip(S(dica));
    // textChanged also fires when code calls setText, so filling a box outside a Carga marks an
    // edit just as typing does.
    connect(e, &QLineEdit::textChanged, this, [this] { alterado(); });
    return e;
}

QComboBox *TFormEditorTransporte::combo(const char *nome)
{
    // Unlike edit(), nothing is connected here: the box marks no edit until it is passed to
    // contaComoEdicao.
    auto *c = new QComboBox(this);
    c->setObjectName(S(nome));
    return c;
}

void TFormEditorTransporte::contaComoEdicao(std::initializer_list<QComboBox *> combos)
{
    for (QComboBox *c : combos)
        connect(c, &QComboBox::currentIndexChanged, this, [this] { alterado(); });
}

void TFormEditorTransporte::alterado()
{
    if (!m_carregando)
        m_salvo = false;
}

void TFormEditorTransporte::travado(QGroupBox *grupo, QLineEdit *edit)
{
    edit->setEnabled(false);
    // The group is the key, so it can unlock one box: a second call with the same group would
    // replace the first. The filter sits on the group because a disabled line edit does not handle
    // the mouse itself.
    m_destrava.insert(grupo, edit);
    grupo->installEventFilter(this);
}

void TFormEditorTransporte::saiDoTravado(QLineEdit *edit, const char *campo, const std::function<void(int)> &grava)
{
    // Leaving a box that was not unlocked must not store its number again through grava.
    if (!edit->isEnabled())
        return;
    PadraoNumeroExit(edit);
    // a text that is no number stays unlocked and as typed, refused naming the box
    const int valor = InteiroDoCampo(edit, campo);
    edit->setEnabled(false);
    grava(valor);
}

void TFormEditorTransporte::ligaComuns(QGroupBox *grupoSerie, QGroupBox *grupoNumero,
                                       std::function<void(int)> gravaSerie, std::function<void(int)> gravaNumero)
{
    for (QLineEdit *e : {EditSerie, EditNCT})
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditSerie, [this, grava = std::move(gravaSerie)](QObject *) {
        Protegido([&] { saiDoTravado(EditSerie, "Série", grava); });
    });
    LigaSaida(EditNCT, [this, grava = std::move(gravaNumero)](QObject *) {
        Protegido([&] { saiDoTravado(EditNCT, "Número", grava); });
    });
    travado(grupoSerie, EditSerie);
    travado(grupoNumero, EditNCT);
    for (QLineEdit *e : {EditVTPREST, EditVREC})
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditVTPREST, [this](QObject *) { saiDoTotal(EditVTPREST, EditVREC); });
    LigaSaida(EditVREC, &TQVPadrao::PadraoValorExit);
    LigaSaida(EditNATOP, &TQVPadrao::PadraoTextoExit);
}

void TFormEditorTransporte::saiDoTotal(QLineEdit *total, QLineEdit *receber)
{
    // Formatting comes first because the test and the copy below use the resulting text. With
    // "0,00" to receive, leaving a total of "150,00" fills in "150,00"; a later total of "180,00"
    // changes nothing, as the box no longer holds "0,00".
    PadraoValorExit(total);
    // a total that is no number stays as typed (the save refuses it): it is no
    // value to receive either
    if (receber->text() == S("0,00") && CorFundo(total) != CorInvalido())
        receber->setText(total->text());
}

void TFormEditorTransporte::refazMunicipios(QComboBox *uf, QComboBox *municipio)
{
    // The refill is no edit of the operator's.
    const QSignalBlocker bloqueio(municipio);
    CombosBanco::ListaMunicipios(BancoAtual(), municipio, uf->currentText());
}

QGroupBox *TFormEditorTransporte::rota(const char *titulo, QComboBox *uf, QComboBox *municipio)
{
    auto *g = new QGroupBox(S(titulo), this);
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 4);
    l->addWidget(KitTela::Moldura(g, "UF", uf), 1);
    l->addWidget(KitTela::Moldura(g, "Município", municipio), 4);
    return g;
}

void TFormEditorTransporte::listaUFs(std::initializer_list<QComboBox *> ufs)
{
    for (QComboBox *uf : ufs) {
        CombosBanco::ListaUFs(BancoAtual(), uf);
        // Filling an empty QComboBox makes its first item current, which would look like a choice.
        // Signals are not blocked here, so a box already passed to contaComoEdicao marks an edit
        // unless a Carga is alive.
        uf->setCurrentIndex(-1);
    }
}

void TFormEditorTransporte::leRota(const QComboBox *uf, const QComboBox *municipio, QString &sigla, int &codigo,
                                   QString &nome)
{
    sigla = uf->currentText();
    codigo = qMax(0, TQVBase::PegaIDCombo(municipio));
    nome = municipio->currentText();
}

// ---------------------------------------------------------------- clients

TFormEditorTransporte::ParteTela &TFormEditorTransporte::montaParte(const char *nome, const char *titulo,
                                                                    const char *dica, const char *prefixo)
{
    ParteTela &t = m_partesTela.emplace_back();
    ParteTela *p = &t;
    t.prefixo = S(prefixo);
    t.edit = edit(qPrintable(S("EditID") + S(nome)), 10);
    t.edit->setAlignment(Qt::AlignCenter);
    t.busca = KitTela::BotaoSemFoco(this, S("btnBusca") + S(nome), "...", "Busca Cliente");
    t.limpa = KitTela::BotaoSemFoco(this, S("btnLimpa") + S(nome), "X", "Limpa Cliente");
    t.rotulo = new QLabel(t.prefixo, this);
    t.rotulo->setObjectName(S("Label") + S(nome));
    t.grupo = new QGroupBox(S(titulo), this);
    t.grupo->setObjectName(S("GroupBox") + S(nome));
    t.grupo->setToolTip(S(dica));
    t.grupoID = KitTela::Moldura(t.grupo, "ID", t.edit);
    t.grupoID->setObjectName(S("GroupBoxID") + S(nome));
    t.grupoID->setFixedWidth(100);
    auto *l = new QHBoxLayout(t.grupo);
    l->setContentsMargins(6, 0, 6, 4);
    l->addWidget(t.grupoID);
    t.busca->setParent(t.grupo);
    t.limpa->setParent(t.grupo);
    t.rotulo->setParent(t.grupo);
    l->addWidget(t.busca, 0, Qt::AlignBottom);
    l->addWidget(t.limpa, 0, Qt::AlignBottom);
    l->addWidget(t.rotulo, 1, Qt::AlignBottom);
    // The lock hangs on the inner ID frame, so a double-click on the label or elsewhere in the
    // outer group does not unlock the box.
    travado(t.grupoID, t.edit);
    t.limpa->setEnabled(false);

    LigaTecla(t.edit, [](QObject *, QChar c) { return TQVBase::FiltraTeclaNumero(c); });
    LigaSaida(t.edit, [this, p](QObject *) {
        // (locking the box moves the focus out of it: that is no exit of the operator's)
        if (p->edit->isEnabled())
            Protegido([this, p] { parteDigitada(*p); });
    });
    t.edit->installEventFilter(this);
    connect(t.busca, &QToolButton::clicked, this, [this, p] {
        Protegido([this, p] {
            const int escolhido = EscolheCliente(this);
            defineParte(*p, escolhido >= 1 ? escolhido : p->id);
        });
    });
    connect(t.limpa, &QToolButton::clicked, this, [this, p] { Protegido([this, p] { defineParte(*p, 0); }); });
    return t;
}

void TFormEditorTransporte::defineParte(ParteTela &t, int id)
{
    t.id = id;
    mostraParte(t);
}

void TFormEditorTransporte::mostraParte(ParteTela &t)
{
    // The summary is looked up for a positive id; id 0 shows the bare prefix, an empty hint and
    // "0" in the box.
    const QString resumo = t.id > 0 ? TCliente().Resumo(t.id, true) : QString();
    t.rotulo->setText(t.prefixo + resumo);
    t.rotulo->setToolTip(resumo);
    // A different id changes the text and so counts as an edit through alterado: going from 0 to
    // 12 does, choosing 12 again does not.
    t.edit->setText(QString::number(t.id));
    t.edit->setEnabled(false);
    t.limpa->setEnabled(t.id > 0);
}

void TFormEditorTransporte::parteDigitada(ParteTela &t)
{
    bool ok = false;
    // toInt also fails beyond the int range, so "9999999999", which fits the ten characters, ends
    // as 0 just like an empty box.
    const int id = t.edit->text().trimmed().toInt(&ok);
    defineParte(t, ok ? id : 0);
}

// ---------------------------------------------------------------- opening and closing

void TFormEditorTransporte::FormActivate()
{
    // Both questions lead to acEditar when a row results, so a further activation skips them and
    // just loads the row again.
    if (m_acao == acClonar) {
        if (!TQVBase::Confirma(S("Deseja clonar a ") + m_sigla + S(" selecionada?"))) {
            m_fechar = true;
            reject();
            return;
        }
        // m_id keeps the source row until a copy exists. When clona returns 0 the action stays
        // acClonar and the load below is skipped.
        if (const int copia = clona(m_id); copia > 0) {
            m_id = copia;
            m_acao = acEditar;
        }
    } else if (m_acao == acNovo) {
        if (!TQVBase::Confirma(S("Deseja criar uma nova ") + m_sigla + S("?"))) {
            m_fechar = true;
            reject();
            return;
        }
        m_id = novo();
        if (m_id > 0)
            m_acao = acEditar;
    }
    if (m_acao == acEditar)
        carrega();
    // Filling the controls may have cleared the flag, but a row just opened has nothing to save.
    m_salvo = true;
}

DocumentoTransporte::TRetorno TFormEditorTransporte::retornoConstruido(cte::TZIDeCTe &componente) const
{
    return CTeComum::Retorno(componente, 0, QString(), m_sigla);
}

void TFormEditorTransporte::avisaAlterado(DocumentoTransporte::TTabela tabela)
{
    TQVBase::Aviso(DocumentoTransporte::TextoAlteradoEmOutroTerminal(
        tabela, S("Abra o ") + DocumentoTransporte::NomeNaLista(tabela) + S(" de novo pela lista para editá-lo.")));
    // m_fechar silences the closing question, while m_salvo is left alone: Salvo() still tells of
    // edits that were not stored.
    m_fechar = true;
    accept();
}

void TFormEditorTransporte::mostraAvisos(const QStringList &avisos)
{
    for (const QString &a : avisos)
        TQVBase::Aviso(a);
}

void TFormEditorTransporte::fechaSalvo()
{
    m_salvo = true;
    m_fechar = true;
    accept();
}

void TFormEditorTransporte::closeEvent(QCloseEvent *ev)
{
    if (!m_fechar && !m_salvo && !TQVBase::Confirma(S("Deseja sair sem salvar?"))) {
        ev->ignore();
        return;
    }
    // QDialog's closeEvent calls reject(), which would ask a second time if m_fechar were not set
    // first.
    m_fechar = true;
    TQVPadrao::closeEvent(ev);
}

void TFormEditorTransporte::reject()
{
    if (!m_fechar && !m_salvo && !TQVBase::Confirma(S("Deseja sair sem salvar?")))
        return;
    m_fechar = true;
    TQVPadrao::reject();
}

bool TFormEditorTransporte::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonDblClick) {
        if (QLineEdit *alvo = m_destrava.value(obj)) {
            // A disabled widget cannot take the focus, so enabling comes first.
            alvo->setEnabled(true);
            alvo->setFocus();
            return true;
        }
    }
    if (ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            for (ParteTela &t : m_partesTela)
                if (obj == t.edit) {
                    // parteDigitada locks the box, and the exit this causes finds it disabled and
                    // does nothing.
                    Protegido([this, &t] { parteDigitada(t); });
                    // Swallowing the key keeps Enter from going on to the dialog, where it could
                    // press the default button.
                    return true;
                }
    }
    return TQVPadrao::eventFilter(obj, ev);
}
