/*
 * Builds the access key of a note from the user's input and hands back the note that belongs to
 * it. The constructor lays out the boxes and fills the two lists; FormActivate later copies the
 * stored model and period into them, so the opener can set both in between. btnGerarClick works in
 * a fixed order: check the input, assemble the key with TChaveNF, look for a note with the same
 * number, and only then register a new one through TFiscal. It calls accept() only once m_idNF
 * holds a note.
 */
#include "fiscal/UnitNF_GerarChave.h"

#include "app/ChaveNF.h"
#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "platform/core/ValidadorDocumento.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// The box's text as a whole number; false when it is not one.
bool inteiro(const QLineEdit *edit, qint64 &valor)
{
    // An empty or overflowing text leaves ok false, so a blank box is refused here even though the
    // box's validator lets it through.
    bool ok = false;
    valor = edit->text().trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

TFormNF_GerarChave::TFormNF_GerarChave(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormNF_GerarChave"));
    auto quadro = [this](const char *titulo, QWidget *w) { return KitTela::Moldura(this, S(titulo), w); };
    ComboBoxMOD = KitTela::Lista(this, S("ComboBoxMOD"));
    // The lengths match the upper limits tested in btnGerarClick: three digits reach 999 and nine
    // reach 999999999.
    auto numero = [this](const char *nome, int tamanho) {
        auto *e = new QLineEdit(S("0"), this);
        e->setObjectName(S(nome));
        e->setMaxLength(tamanho);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("\\d*")), e));
        LigaSaida(e, [e](QObject *) { e->setText(TQVBase::FormataValorTexto(e->text(), 0, false)); });
        return e;
    };
    EditSerie = numero("EditSerie", 3);
    EditNNF = numero("EditNNF", 9);
    // The key carries the emission type (tpEmis), not the purpose of the note.
    ComboBoxTPEMIS = KitTela::Lista(this, S("ComboBoxTPEMIS"));
    // The format hides the day, but the widget keeps one: the whole date is compared with today
    // and stored as the emission date, while the key takes just year and month.
    dtpPeriodo = new QDateEdit(this);
    dtpPeriodo->setObjectName(S("dtpPeriodo"));
    dtpPeriodo->setDisplayFormat(S("MM/yyyy"));
    btnGerar = KitTela::Botao(this, S("btnGerar"), S("Gerar e Salvar"), [this] { Protegido([this] { btnGerarClick(); }); });

    auto *g = new QGridLayout(this);
    g->addWidget(quadro("Modelo", ComboBoxMOD), 0, 0);
    g->addWidget(quadro("Série", EditSerie), 0, 1);
    g->addWidget(quadro("Número", EditNNF), 0, 2);
    g->addWidget(quadro("Forma de Emissão", ComboBoxTPEMIS), 1, 0, 1, 2);
    g->addWidget(quadro("Período", dtpPeriodo), 1, 2);
    g->addWidget(btnGerar, 2, 0, 1, 3);
    AplicaPadroes();

    // FormCreate
    setWindowTitle(S("Gerador de Chave"));
    m_periodo = QDate::currentDate();
    KitTela::PreencheCombo(ComboBoxMOD, {{S("55 - NFe"), 55}, {S("65 - NFCe"), 65}});
    KitTela::PreencheCombo(ComboBoxTPEMIS, {{S("1 - Emissão Normal"), 1},
                                            {S("6 - Contingência SVC-AN"), 6},
                                            {S("7 - Contingência SVC-RS"), 7},
                                            {S("9 - Contingência off-line da NFC-e"), 9}});
    connect(this, &TQVPadrao::Ativado, this, &TFormNF_GerarChave::FormActivate);
}

void TFormNF_GerarChave::FormActivate()
{
    TQVBase::SelecionaIDCombo(ComboBoxMOD, m_modelo);
    dtpPeriodo->setDate(m_periodo);
}

void TFormNF_GerarChave::btnGerarClick()
{
    const QDate periodo = dtpPeriodo->date();
    if (periodo > QDate::currentDate()) {
        TQVBase::Aviso(S("O Período não pode ser maior que a data atual!"));
        dtpPeriodo->setFocus();
        return;
    }
    const int modelo = TQVBase::PegaIDCombo(ComboBoxMOD);
    qint64 serie = 0, numero = 0;
    if (!inteiro(EditSerie, serie) || serie <= 0 || serie > 999) {
        TQVBase::Aviso(S("Serie inválida!"));
        EditSerie->setFocus();
        return;
    }
    if (!inteiro(EditNNF, numero) || numero <= 0 || numero > 999999999) {
        TQVBase::Aviso(S("Número inválido!"));
        EditNNF->setFocus();
        return;
    }
    // Stored once the input has passed, so a refused click leaves Modelo() and Periodo() as they
    // were.
    m_periodo = periodo;
    m_modelo = modelo;

    // For 33333333 the product is 99999999 and still fits; 33333334 gives 100000002, nine digits,
    // and the code becomes zeros. The product can reach 2999999997, beyond a 32-bit int, hence
    // qint64.
    const qint64 codigo = numero * 3;
    TChaveNF c;
    c.setCUF(QString::number(Config->CodUFEmissor()).rightJustified(2, u'0'));
    c.setAnoMes(periodo.toString(S("yyMM")));
    c.setCNPJ(ValidadorDocumento::caracteresDocumento(Config->CNPJEmissor()));
    c.setModelo(QString::number(modelo));
    // The key is positional, so short values need their leading zeros: series 1 becomes 001 and
    // number 123 becomes 000000123.
    c.setSerie(QString::number(serie).rightJustified(3, u'0'));
    c.setNumero(QString::number(numero).rightJustified(9, u'0'));
    c.setFormaEmissao(QString::number(TQVBase::PegaIDCombo(ComboBoxTPEMIS)));
    c.setCodigo(codigo > 99999999 ? S("00000000") : QString::number(codigo).rightJustified(8, u'0'));
    const QString chave = c.Chave();
    if (chave.isEmpty())
        return;

    // A number this program already holds keeps its own note (and its own code):
    // the generated key would differ from the one it was issued with.
    {
        TFiscal f;
        f.Modelo = modelo;
        f.SERIE = int(serie);
        f.NNF = int(numero);
        // A key already known yields 0 here and goes on to RegistrarNFPorChave. Only a note with
        // this model, series and number under some other key stops the registration.
        const int existente = f.IDNFPorChave(chave) > 0 ? 0 : f.IDNFPorNumero();
        if (existente > 0) {
            TQVBase::Aviso(S("A NF modelo %1, série %2, número %3 já consta no banco de dados!")
                               .arg(modelo)
                               .arg(serie)
                               .arg(numero));
            m_idNF = existente;
            accept();
            return;
        }
    }

    TFiscal f;
    f.CHAVE = chave;
    f.Modelo = modelo;
    f.SERIE = int(serie);
    f.NNF = int(numero);
    f.DATA_EMISSAO = periodo;
    f.HORA_EMISSAO = QDateTime(periodo, QTime(0, 0));
    f.CSTAT = 98;
    f.NPROT.clear();
    f.XMOTIVO = S("Chave gerada pelo sistema!");
    f.RegistrarNFPorChave();
    // Without an ID nothing was registered: the form stays open and ID_NF() keeps its value.
    if (f.ID_NF <= 0)
        return;
    m_idNF = f.ID_NF;
    accept();
}
