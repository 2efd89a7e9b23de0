/*
 * Builds a one-column search list over texts read through TFiscal. The source given to the
 * constructor picks the column, title, object name and listing routine, so the two subclasses
 * differ only in that argument. The definition goes to the base form first, and the rows load
 * last.
 */
#include "fiscal/UnitNF_BuscaInfo.h"

#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

using ::Literais::S;

TFormBuscaLista::Definicao definicao(bool fisco)
{
    const QString campo = fisco ? S("INFADFISCO") : S("INFCPL");
    const QString titulo = fisco ? S("Informações destinadas ao Fisco") : S("Informações destinadas ao Destinatário");
    // One column: the grid's width less 40 pixels.
    return {QString(), "DBGridDados", {{campo, titulo, 780 - 40}}, {campo}, campo, 0};
}

} // namespace

TFormNF_BuscaInfo::TFormNF_BuscaInfo(QWidget *parent, Fonte fonte)
    : TFormBuscaLista(parent, definicao(fonte == Fonte::Fisco))
{
    setObjectName(fonte == Fonte::Fisco ? S("FormNF_BuscaInfoFisco") : S("FormNF_BuscaInfoCPL"));
    setWindowTitle(S("Informações Adicionais"));
    EditBusca->setObjectName(S("editBusca"));
    // With a parent of another type the cast gives null and the caption stays as it was.
    if (auto *g = qobject_cast<QGroupBox *>(EditBusca->parentWidget()))
        g->setTitle(S("Busca"));
    AplicaPadroes();
    Protegido([this, fonte] {
        Carrega([fonte](TMemDataset &d) {
            if (fonte == Fonte::Fisco)
                TFiscal().ListarInfAdFisco(d);
            else
                TFiscal().ListarInfCpl(d);
        });
    });
}
