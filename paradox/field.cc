#include "paradox/field.h"

namespace agendo::paradox {

char TypeLetter(FieldType type) {
  switch (type) {
    case FieldType::Alpha: return 'A';
    case FieldType::Date: return 'D';
    case FieldType::Short: return 'S';
    case FieldType::Long: return 'I';
    case FieldType::Money: return '$';
    case FieldType::Number: return 'N';
    case FieldType::Logical: return 'L';
    case FieldType::Memo: return 'M';
    case FieldType::Blob: return 'B';
    case FieldType::FormattedMemo: return 'F';
    case FieldType::Ole: return 'O';
    case FieldType::Graphic: return 'G';
    case FieldType::Time: return 'T';
    case FieldType::Timestamp: return '@';
    case FieldType::AutoIncrement: return '+';
    case FieldType::Bcd: return '#';
    case FieldType::Bytes: return 'Y';
  }
  // Reached by a value that matches no enumerator, which a cast from a header byte can produce.
  // With no default label in the switch, compilers can warn when a new type is not handled.
  return '?';
}

const char* TypeDescription(FieldType type) {
  switch (type) {
    case FieldType::Alpha: return "alpha";
    case FieldType::Date: return "date";
    case FieldType::Short: return "short number";
    case FieldType::Long: return "long integer";
    case FieldType::Money: return "money";
    case FieldType::Number: return "number";
    case FieldType::Logical: return "logical";
    case FieldType::Memo: return "memo";
    case FieldType::Blob: return "binary";
    case FieldType::FormattedMemo: return "formatted memo";
    case FieldType::Ole: return "OLE";
    case FieldType::Graphic: return "graphic";
    case FieldType::Time: return "time";
    case FieldType::Timestamp: return "timestamp";
    case FieldType::AutoIncrement: return "autoincrement";
    case FieldType::Bcd: return "BCD";
    case FieldType::Bytes: return "bytes";
  }
  // Callers can put the result straight into a message, since it is never null.
  return "unknown";
}

std::string FieldTypeText(const Field& field) {
  std::string text(1, TypeLetter(field.type));
  switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic: text += std::to_string(field.size); break;
    case FieldType::Bcd: text += std::to_string(field.decimals); break;
    default: break;
  }
  return text;
}

}  // namespace agendo::paradox
