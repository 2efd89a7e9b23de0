/*
 * Lists the stored events of one document in a combo box and prints, exports, imports or deletes
 * them. The model number is the key to it all: TRegistroEventos turns it into a family, which
 * names the table, columns, file filter and refusal text, and into a hook, which reads event files
 * and prints. Listar refills the combo and then sets the buttons, and a completed import or
 * deletion runs it again. The id and the model have to be set before the form is activated, since
 * activation is what starts the first listing.
 */
#include "fiscal/UnitEventos.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/QVConfig.h"
#include "app/RegistroEventos.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// Without a configuration nobody counts as administrator, so importing and deleting stay closed.
bool administrador() { return Config && Config->ADM(); }

// An event file larger than this is no event.
constexpr qint64 TamanhoMaximoEvento = 4 * 1024 * 1024;

} // namespace

TFormEventos::TFormEventos(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormEventos"));
    setWindowTitle(S("Eventos"));
    GroupBox1 = new QGroupBox(S("Eventos"), this);
    GroupBox1->setObjectName(S("GroupBox1"));
    ComboBoxEventos = new QComboBox(GroupBox1);
    ComboBoxEventos->setObjectName(S("ComboBoxEventos"));
    ComboBoxEventos->setMinimumWidth(260);
    (new QHBoxLayout(GroupBox1))->addWidget(ComboBoxEventos);
    // Print and export share one handler; the flag tells them apart.
    btnImprimir = KitTela::Botao(this, S("btnImprimir"), S("Imprimir"),
                                 [this] { Protegido([this] { btnImprimirClick(false); }); });
    btnExportar = KitTela::Botao(this, S("btnExportar"), S("Exportar"),
                                 [this] { Protegido([this] { btnImprimirClick(true); }); });
    btnImportar = KitTela::Botao(this, S("btnImportar"), S("Importar"),
                                 [this] { Protegido([this] { btnImportarClick(); }); });
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"),
                                [this] { Protegido([this] { btnExcluirClick(); }); });
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnImprimir, btnExportar, btnImportar, btnExcluir})
        botoes->addWidget(b);
    auto *g = new QVBoxLayout(this);
    g->addWidget(GroupBox1);
    g->addLayout(botoes);
    AplicaPadroes();
    // Nothing has been listed yet, so every action stays off until habilita decides.
    for (QPushButton *b : {btnImprimir, btnExportar, btnImportar, btnExcluir})
        b->setEnabled(false);
    // The listing waits for activation because the opener can set the id and the model only after
    // this constructor has returned.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
}

void TFormEventos::FormActivate() { Listar(); }

// Printing needs an event and a hook; importing needs no event yet, but both hook and family;
// deleting needs no hook, since it only touches the family's table.
void TFormEventos::habilita()
{
    const bool itens = ComboBoxEventos->count() > 0;
    const bool gancho = TRegistroEventos::gancho(m_modelo) != nullptr;
    btnImprimir->setEnabled(itens && gancho);
    btnExportar->setEnabled(itens && gancho);
    btnImportar->setEnabled(administrador() && gancho && TRegistroEventos::Familia(m_modelo));
    btnExcluir->setEnabled(administrador() && itens);
}

// The id is the item data that Listar stored with each entry; the callers take a negative value as
// nothing selected.
int TFormEventos::eventoSelecionado() const { return TQVBase::PegaIDCombo(ComboBoxEventos); }

// A model without a family leaves the combo empty, and habilita then turns all but nothing on: no
// event and no family means no action.
void TFormEventos::Listar()
{
    ComboBoxEventos->clear();
    if (const TFamiliaEventos *f = TRegistroEventos::Familia(m_modelo)) {
        TMemDataset eventos;
        // Table and column names cannot be bound as SQL parameters, so they are joined in from the
        // family table; the document's id is bound.
        DataModulo->Copia(eventos,
                          S("SELECT ID, DATA FROM ") + f->tabela + S(" WHERE ") + f->colunaDocumento
                              + S(" = :ID ORDER BY ID"),
                          {{S("ID"), m_id}}, S("Erro ao listar eventos!\r"));
        for (eventos.primeiro(); !eventos.eof(); eventos.proximo()) {
            const int id = eventos.campo(S("ID")).asInteger();
            // Event 12 of 5 March 2024 reads "Cód: 12 - 05/03/2024" and carries 12 as its data.
            ComboBoxEventos->addItem(S("Cód: ") + QString::number(id) + S(" - ")
                                         + eventos.campo(S("DATA")).asDate().toString(S("dd/MM/yyyy")),
                                     id);
        }
        DataModulo->Transacao().commit();
    }
    if (ComboBoxEventos->count() > 0)
        ComboBoxEventos->setCurrentIndex(0);
    habilita();
}

// Gives an empty string when the row no longer exists, for instance after another terminal deleted
// it.
QString TFormEventos::xmlDoEvento(const TFamiliaEventos &familia, int evento)
{
    TMemDataset d;
    DataModulo->Copia(d, S("SELECT XML FROM ") + familia.tabela + S(" WHERE ID = :ID"), {{S("ID"), evento}},
                      S("Erro ao carregar evento!\r"));
    DataModulo->Transacao().commit();
    return d.eof() ? QString() : d.campo(S("XML")).asString();
}

void TFormEventos::btnImprimirClick(bool exportar)
{
    const TFamiliaEventos *familia = TRegistroEventos::Familia(m_modelo);
    const TRegistroEventos::Gancho *gancho = TRegistroEventos::gancho(m_modelo);
    const int evento = eventoSelecionado();
    if (!familia || !gancho || evento < 0)
        return;
    // The list query fetches only id and date, so the XML is read here for the one event chosen.
    const QString xml = xmlDoEvento(*familia, evento);
    if (!exportar) {
        gancho->Imprimir(xml);
        return;
    }
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione a local para exportação!"), pasta) || pasta.trimmed().isEmpty())
        return;
    gancho->ExportarPDF(xml, pasta);
}

void TFormEventos::btnImportarClick()
{
    const TFamiliaEventos *familia = TRegistroEventos::Familia(m_modelo);
    const TRegistroEventos::Gancho *gancho = TRegistroEventos::gancho(m_modelo);
    // The method is public, so it repeats the conditions of the button instead of relying on its
    // state.
    if (!familia || !gancho || !administrador())
        return;
    QString arquivo;
    if (!TQVBase::AbreArquivo(S("Selecione o XML do Evento."), familia->filtro, arquivo) || arquivo.isEmpty())
        return;

    TMemDataset doc;
    // The document's key is needed to prove that the chosen file belongs to it.
    DataModulo->Copia(doc, S("SELECT CHAVE FROM ") + familia->tabelaDocumento + S(" WHERE ID = :ID"),
                      {{S("ID"), m_id}}, S("Erro ao carregar documento!\r"));
    DataModulo->Transacao().commit();
    const QString chave = doc.eof() ? QString() : doc.campo(S("CHAVE")).asString().trimmed();

    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        TQVBase::Aviso(S("Não foi possível abrir o arquivo ") + arquivo + S(": ") + f.errorString());
        return;
    }
    // The size is tested before readAll, so an oversized file is not loaded into memory; exactly
    // 4,194,304 bytes still pass.
    if (f.size() > TamanhoMaximoEvento) {
        TQVBase::Aviso(S("O arquivo ") + arquivo + S(" não contém um evento válido!"));
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    TRegistroEventos::Evento lido;
    // The refusal reason outlives the call that set it; without this reset the notice could show
    // the reason of an earlier file.
    LeituraResposta::EsquecerMotivo();
    // An event without a valid date is refused too, because the DATA column is filled from it.
    if (!gancho->LerArquivo(arquivo, lido) || !lido.dhEvento.isValid()) {
        // Why the reader refused it, when it said.
        const QString motivo = LeituraResposta::MotivoUltimaRecusa();
        TQVBase::Aviso(S("O arquivo ") + arquivo + S(" não contém um evento válido!")
                       + (motivo.isEmpty() ? QString() : S("\r") + motivo));
        return;
    }
    // The test for an empty key comes first, or a document without a key would accept an event
    // without one.
    if (chave.isEmpty() || lido.chave.trimmed() != chave) {
        TQVBase::Aviso(familia->recusa);
        return;
    }
    // The event's own date, in the offset it was issued with.
    const int novo = [&] {
        // The new id is read before the query is closed, and the commit comes last; an insert that
        // throws leaves before reaching it.
        TGuardaTransacao guarda(DataModulo->Transacao());
        const int id = DataModulo
                           ->Comando(S("INSERT INTO ") + familia->tabela + S(" (") + familia->colunaDocumento
                                         + S(", DATA, XML) VALUES(:DOC, :DATA, :XML) RETURNING(ID)"),
                                     {{S("DOC"), m_id}, {S("DATA"), lido.dhEvento.date()}, {S("XML"), bytes}},
                                     S("Erro ao salvar evento!\r"))
                           .campo(S("ID"))
                           .asInteger();
        DataModulo->Query().fecha();
        guarda.commit();
        return id;
    }();
    // Listar selects the first entry, so the imported event has to be selected after it.
    Listar();
    TQVBase::SelecionaIDCombo(ComboBoxEventos, novo);
}

void TFormEventos::btnExcluirClick()
{
    const TFamiliaEventos *familia = TRegistroEventos::Familia(m_modelo);
    const int evento = eventoSelecionado();
    if (!familia || evento < 0 || !administrador())
        return;
    if (!TQVBase::Confirma(S("Deseja Excluir o evento selecionado?")))
        return;
    if (!TQVBase::Confirma(S("Essa operação não poderá ser desfeita! \rDeseja continuar?")))
        return;
    DataModulo->ExcluiRegistro(familia->tabela, evento, QString());
    Listar();
}
