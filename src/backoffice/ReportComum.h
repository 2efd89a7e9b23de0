#pragma once

#include "app/FonteRelatorio.h"
#include "app/QVPadrao.h"
#include "database/QVDB.h"
#include "platform/report/ListaA4.h"
#include "platform/report/Relatorio.h"
#include "platform/sql/MemDataset.h"

#include <QDate>

#include <initializer_list>

// What the A4 report forms of the back office share: the column tables of
// their bands, the page footer and the statement that fills a buffer.
namespace ReportComum {

using relatorio::ListaA4::Direita;
// One column of a list (the A4 list frame's own).
using relatorio::ListaA4::Coluna;
// The column titles and the fields of the current row (the A4 list frame's).
using relatorio::ListaA4::Campos;
using relatorio::ListaA4::Titulos;

// A detail band of the given height whose consecutive lines alternate white and
// the light 3-D colour.
void DetalheAlternado(relatorio::Banda &b, double altura);
// The report's detail band: alternating lines of 5 mm, one field per column.
void LinhasDetalhe(relatorio::Relatorio &r, std::initializer_list<Coluna> colunas, double tamanho = 8);
// One group per sale (field ID_VENDA): the sale's header with the column titles
// under it, then its lines as LinhasDetalhe lays them out.
relatorio::Grupo &GrupoPorVenda(relatorio::Relatorio &r, std::initializer_list<Coluna> colunas);
// A title band with the centred title and a line under it.
using relatorio::ListaA4::Titulo;
// A bold label and, right after it, a running sum of `campo`.
relatorio::Total &Soma(relatorio::Banda &b, double x, double y, double larguraRotulo, double larguraValor,
                       const QString &rotulo, const QString &campo, const QString &mascara = QStringLiteral("#,##0.00"),
                       double tamanho = 8);
// The header of one sale in 22 mm: number, date, time, terminal, client, user
// and seller (fields ID_VENDA, DATA, HORA, NCAIXA, RAZAO, USUARIO, VENDEDOR).
void CabecalhoVenda(relatorio::Banda &c);
// The page number, right aligned under a line, on every page.
using relatorio::ListaA4::RodapePagina;
// A4 portrait, 10 mm margins, the PDF title.
inline void PaginaA4(relatorio::Relatorio &r, const QString &titulo)
{
    relatorio::ListaA4::Pagina(r, r.fonte(), titulo);
}

} // namespace ReportComum

// A report form that runs its own query when its report starts printing, over
// the period Inicio..Fim, into Buf. Prepara lays it out (querying first);
// Visualiza shows the preview, from where it is printed or exported as PDF.
class TFormReportConsulta : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportConsulta(QWidget *parent = nullptr);
    ~TFormReportConsulta() override;

    QDate Inicio, Fim;
    TMemDataset Buf;
    relatorio::Relatorio RLReport;

    relatorio::Documento Prepara();
    void Visualiza();

protected:
    // Fills Buf (and any other buffer) from the database.
    virtual void Consulta() = 0;
    TParametros Periodo() const;
    TFonteMemDataset m_fonte{Buf};
};

// A report form whose opener fills its buffer Buf (and sets its labels) before
// previewing it.
class TFormReportLista : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormReportLista(QWidget *parent = nullptr);
    ~TFormReportLista() override;

    TMemDataset Buf;
    relatorio::Relatorio RLReport;

    // The text of a named label of the report (RLLabelTitulo and the like);
    // false when the report has no such label.
    bool setRotulo(const QString &nome, const QString &texto);
    QString rotulo(const QString &nome) const;
    relatorio::Documento Prepara();
    void Visualiza();

protected:
    relatorio::Texto *achaRotulo(const QString &nome) const;
    TFonteMemDataset m_fonte{Buf};
};
