#pragma once

#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTableView;
class TColunasGrade;

// Permissions: the box "Ativo" shows and switches one user's permission on one
// access place; the grid lists that user's permission rows. Showing a stored value
// in the box counts as a change of the box, so it is stored again for the pair
// shown (a pair without a row gets one).
class TFormPermissoesAcesso : public TQVPadrao
{
    Q_OBJECT

public:
    explicit TFormPermissoesAcesso(QWidget *parent = nullptr);
    ~TFormPermissoesAcesso() override;

    void ComboBoxUsuariosChange();
    void CheckBoxAtivoClick();
    void ListaPermissoes();

private:
    TMemDataset BufDados;
    TMemDatasetModelo *DataSourceDados;
    TColunasGrade *m_colunas;
    QGroupBox *GroupBox1, *GroupBox2;
    QComboBox *ComboBoxUsuarios, *ComboBoxLocais;
    QCheckBox *CheckBoxAtivo;
    QTableView *DBGridDados;
};
