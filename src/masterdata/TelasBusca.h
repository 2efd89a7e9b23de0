#pragma once

#include "app/QVGrade.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

#include <functional>

class QLineEdit;
class QTableView;

// The family of small look-ups: a grid over a list read once into memory and a
// search box whose every change keeps the rows where any of the filter fields
// contains the text (the filter runs in code, so quotes and any character are
// plain text). Up and Down in the search box move the list; Enter, wherever the
// focus is, or a double-click chooses the current row's key into Resultado and
// closes. Esc closes with an empty result.
class TFormBuscaLista : public TQVPadrao
{
    Q_OBJECT

public:
    struct Definicao {
        QString titulo;
        const char *nomeGrade;
        QList<TColunasGrade::Coluna> colunas;
        QStringList filtro;  // fields the search looks into
        QString chave;       // field handed back
        int maximo = 0;      // search box length; 0: free
        bool semCaixa = true;// compare regardless of letter case
        // When given, what else makes a row match the search text (besides the
        // fields above).
        std::function<bool(const TMemDataset::Registro &, const QString &)> confere = {};
    };
    ~TFormBuscaLista() override;

    QString Resultado() const { return m_resultado; }
    // The caller's search text (filters at once).
    void setBusca(const QString &texto);

    void EditBuscaChange();
    void DBGridDblClick();

protected:
    TFormBuscaLista(QWidget *parent, const Definicao &definicao, int alturaTopo = 0);
    // Reads the list (again) into the dataset and shows its first row.
    void Carrega(const std::function<void(TMemDataset &)> &lista);
    bool eventFilter(QObject *obj, QEvent *ev) override;
    virtual QString limpaBusca(const QString &texto) const;

    Definicao m_def;
    QString m_resultado;
    TMemDataset BufDados;
    TMemDatasetModelo *DataSource;
    TColunasGrade *m_colunas;
    QTableView *DBGrid;
    QLineEdit *EditBusca;
};
