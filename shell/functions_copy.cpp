#include "shell/functions_copy.h"

#include <exception>

namespace Functions {

std::optional<Recordset> CopyRecordset(Recordset &source)
{
    try {
        // Same names, types and sizes; every column of the copy may hold null, since
        // binary columns are left null and the copy is edited freely afterwards.
        std::vector<Field> fields = source.fields();
        for (Field &f : fields)
            f.nullable = true;
        Recordset copy(std::move(fields));

        if (!(source.bof() && source.eof()))
            source.moveFirst();
        const int columns = source.fieldCount();
        while (!source.eof()) {
            copy.addNew();
            for (int c = 0; c < columns; ++c) {
                if (copy.fields()[c].type == FieldType::Binary)
                    continue;
                // A value its own column cannot hold means the source is not what it
                // claims to be: no copy rather than a partial one.
                if (!copy.setValue(c, source.value(c)))
                    return std::nullopt;
            }
            copy.update();
            source.moveNext();
        }
        copy.moveFirst();
        return copy;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

}  // namespace Functions
