#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QAction;
class QLabel;
class QPushButton;

// The items of one purchase entry (XML_ENT_ITENS of ID_XML_Entrada): each item is
// linked to an own product (F3, through the product list in link mode, where a new
// product can be made from the item), marked as ignored (F6) or unlinked again
// (F7); a pack can be split into units (F1, always from the imported values) and
// restored (F2); F4 edits the linked product. F5 books the whole entry into stock
// and closes; F8 reverses a booked entry; F9 reprices every linked product by a
// margin over the item's cost. Every change goes through TProduto and TImportNF.
//
// Opening the screen links what it can automatically (same supplier code of the
// same issuer, else same description), and a new link is spread the same way.
// Items whose cost is above the sale price (every unlinked item with a cost) are
// painted red.
//
// F5 refuses, naming the item, an entry with an item neither linked nor ignored,
// an item linked to a code no product has, or a cost above the sale price (with
// the offer to reprice that product by the margin setting); the booking itself is
// one transaction, and an entry booked already (by another terminal) is not booked
// twice. F9 checks every item first and reprices all of them or none. A pack
// factor of 0 or less is refused.
class TFormProdutos_ImportarXML_Entrada_Itens : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormProdutos_ImportarXML_Entrada_Itens(QWidget *parent = nullptr);
    ~TFormProdutos_ImportarXML_Entrada_Itens() override;

    int ID_XML_Entrada() const { return m_idXmlEntrada; }
    void setID_XML_Entrada(int v) { m_idXmlEntrada = v; }
    bool Importado() const { return m_importado; }
    void setImportado(bool v);
    int ID_Fornecedor() const { return m_idFornecedor; }
    void setID_Fornecedor(int v) { m_idFornecedor = v; }
    QString CNPJ_Emissor() const { return m_cnpjEmissor; }
    void setCNPJ_Emissor(const QString &v) { m_cnpjEmissor = v; }

    TMemDataset &Dados() { return BufDados; }
    int QtdItens() const { return m_qtd; }

    // Reloads the items; the row `id` becomes current, else the first.
    void Consultar(int id);
    void VincularAutomatico();

    void FracionarItemSelecionadoExecute();
    void RestauraQTDOriginalExecute();
    void VincularProdutoSelecionadoExecute();
    void IrProdutoVinculadoExecute();
    void AdicionarItensEstoqueExecute();
    void IgnorarItemEstoqueExecute();
    void DesvincularSelecionadoExecute();
    void EstornarEstoqueExecute();
    void AjustarPrecoVendaAutoExecute();
    void DBGridDadosDblClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void DataSourceDadosDataChange();
    void ajustaColunas();
    bool linha() const { return m_qtd > 0 && !BufDados.eof(); }
    QString codigo() const;
    int idItem() const;
    bool vermelha(int linha) const;

    TMemDataset BufDados;
    GradeDados m_grade;
    int m_qtd = 0;
    int m_idXmlEntrada = 0;
    bool m_importado = false;
    int m_idFornecedor = 0;
    QString m_cnpjEmissor;
    QAction *FracionarItemSelecionado, *RestauraQTDOriginal, *VincularProdutoSelecionado, *IrProdutoVinculado,
        *AdicionarItensEstoque, *IgnorarItemEstoque, *DesvincularSelecionado, *EstornarEstoque,
        *AjustarPrecoVendaAuto;
    QPushButton *btnFracionarItemSelecionado, *btnRestaurarQTDOriginal, *btnVincularProdutoSelecionado,
        *btnIrProdutoVinculado, *btnAdicionarItensEstoque, *btnIgnorarItemEstoque, *btnDesvincularSelecionado,
        *btnEstornarEstoque, *btnAjustarPrecoVendaAutomatico;
    QLabel *LabelProdutoVinculado, *LabelReg;
};
